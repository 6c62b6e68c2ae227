#!/usr/bin/env python3
"""Lists every #include in Classes/ that points up the layer order, and fails on any.

The layers, lowest first; a file may include its own layer and the ones below it, never one above:
    Engine (App, Graphics, UI, Utility) < Data < Network < State < Platform < Scenes < Game

Usage: check_layers.py [--root DIR] [--list]
Prints the count of upward includes per layer pair and each one as an error. Exit status 0 when
there is none, 1 otherwise.
"""
import argparse
import pathlib
import re
import sys

LAYERS = ["Engine", "Data", "Network", "State", "Platform", "Scenes", "Game"]
FOLDER_LAYER = {
    "App": "Engine",
    "Graphics": "Engine",
    "UI": "Engine",
    "Utility": "Engine",
    "Data": "Data",
    "Network": "Network",
    "State": "State",
    "Platform": "Platform",
    "Scene": "Scenes",
    "Game": "Game",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(relative_path):
    """The layer of a path under Classes/ ("State/TownObject.h"), or None outside the table."""
    return FOLDER_LAYER.get(pathlib.PurePosixPath(relative_path).parts[0])


def upward_includes(classes):
    """(including file, included header, from layer, to layer) for every include that points up."""
    found = []
    for source in sorted(classes.rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        relative = source.relative_to(classes).as_posix()
        from_layer = layer_of(relative)
        if from_layer is None:
            continue
        for line in source.read_text(encoding="utf-8", errors="replace").splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            if not (classes / header).is_file():
                header_beside = (source.parent / header).resolve()
                if not header_beside.is_file():
                    continue
                header = header_beside.relative_to(classes.resolve()).as_posix()
            to_layer = layer_of(header)
            if to_layer is not None and LAYERS.index(to_layer) > LAYERS.index(from_layer):
                found.append((relative, header, from_layer, to_layer))
    return found


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=here.parent.parent)
    parser.add_argument("--list", action="store_true", help="print every upward include")
    args = parser.parse_args()

    found = upward_includes(args.root / "Classes")
    pairs = {}
    for _, _, from_layer, to_layer in found:
        pairs[(from_layer, to_layer)] = pairs.get((from_layer, to_layer), 0) + 1
    print(f"upward includes: {len(found)}")
    for (from_layer, to_layer), count in sorted(pairs.items(), key=lambda p: (LAYERS.index(p[0][0]), LAYERS.index(p[0][1]))):
        print(f"  {from_layer} -> {to_layer}: {count}")

    if args.list:
        for source, header, from_layer, to_layer in found:
            print(f"  {source} -> {header}  ({from_layer} -> {to_layer})")
    for source, header, _, _ in found:
        print(f"error: {source} includes {header}, a layer above its own", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
