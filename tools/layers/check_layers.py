#!/usr/bin/env python3
"""Lists every reference in Classes/ that points up the layer order, and fails on any.

The layers, lowest first; a file may include its own layer and the ones below it, never one above:
    Engine (App, Graphics, UI, Utility) < Data < Network < State < Platform < Scenes < Game

What counts as a reference up:
- an include, in quotes or angle brackets, of a header of a higher layer;
- an include through a macro, which no check can follow (refused in every layer);
- a forward declaration of a class whose header lives in a higher layer;
- in the game's lower layers (Data, Network, State, Platform), a string naming a screen or one of
  its widgets ("MainField", "ShareButton_MainField"): those layers post or call what screens register.
  A stored setting's key that merely looks like a widget name is no reference: it is written once, as
  a constant whose name ends in "Setting" (kPushOptionSetting = "PushPanel_Option"), in the layer
  that owns the setting.
Within Scenes, the screen folders of Scene/GameScene/ include each other only along the edges listed
in screen_folders.txt beside this script, which must themselves have no cycle. Edges listed there as
still to remove ("~ A -> B") are reported as warnings until they are gone; a listed one that no
longer occurs fails the check, so the list only shrinks. Every other line of the list is an error:
folders that make up one feature (the field's scene, HUD, panels and core) are ordered one way like
any others, so no line can merge them and hide a loop between them.

Usage: check_layers.py [--root DIR] [--list] [--screen-folders FILE]
Prints the count of upward includes per layer pair and each finding as an error. Exit status 0 when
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
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
MACRO_INCLUDE = re.compile(r'^\s*#\s*include\s+[A-Za-z_]')
FORWARD_DECLARATION = re.compile(r'^\s*(?:class|struct)\s+([A-Za-z_]\w*)\s*;')
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
LOWER_GAME_LAYERS = ("Data", "Network", "State", "Platform")
SCREEN_NAME = re.compile(r'(?:kSceneName|kName)\s*=\s*"([A-Za-z0-9_]+)"|Register(?:Scene)?\("([A-Za-z0-9_]+)"')
SETTING_KEY = re.compile(r'\bk[A-Za-z0-9_]*Setting\s*=\s*"[^"]*"\s*;')
SCREEN_FOLDERS = "Scene/GameScene/"


def layer_of(relative_path):
    """The layer of a path under Classes/ ("State/TownObject.h"), or None outside the table."""
    return FOLDER_LAYER.get(pathlib.PurePosixPath(relative_path).parts[0])


def screen_folder_of(relative_path):
    """The screen folder of a path ("Field" for Scene/GameScene/Field/X.h); None outside one."""
    if not relative_path.startswith(SCREEN_FOLDERS):
        return None
    parts = pathlib.PurePosixPath(relative_path[len(SCREEN_FOLDERS):]).parts
    return parts[0] if len(parts) > 1 else None


def source_files(classes):
    """(file, path relative to Classes/, its lines) for every source under Classes/."""
    for source in sorted(classes.rglob("*")):
        if source.suffix in (".h", ".cpp") and source.is_file():
            lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
            yield source, source.relative_to(classes).as_posix(), lines


def resolve_header(classes, source, header):
    """The included header as a path under Classes/, or None for one outside it."""
    if (classes / header).is_file():
        return header
    beside = (source.parent / header).resolve()
    if beside.is_file():
        try:
            return beside.relative_to(classes.resolve()).as_posix()
        except ValueError:
            return None
    return None


def class_layers(files):
    """Class name -> layer, from the headers named after their class (one class per file)."""
    layers = {}
    for _, relative, _ in files:
        if relative.endswith(".h") and layer_of(relative) is not None:
            layers.setdefault(pathlib.PurePosixPath(relative).stem, layer_of(relative))
    return layers


def screen_names(files):
    """The names screens are registered under, from the screens' own sources."""
    names = set()
    for _, relative, lines in files:
        if layer_of(relative) == "Scenes":
            for line in lines:
                for match in SCREEN_NAME.finditer(line):
                    names.add(match.group(1) or match.group(2))
    return names


def names_a_screen(text, screens):
    """Whether a string is a screen's name or a widget name ending in one ("X_MainField")."""
    return text in screens or ("_" in text and text.rsplit("_", 1)[1] in screens)


def findings(classes):
    """(kind, file, what, from layer, to layer) for every reference up, and the screen folder edges."""
    files = list(source_files(classes))
    classes_by_layer, screens = class_layers(files), screen_names(files)
    found, edges = [], {}
    for source, relative, lines in files:
        from_layer = layer_of(relative)
        if from_layer is None:
            continue
        below = LAYERS.index(from_layer)
        for number, line in enumerate(lines, 1):
            where = f"{relative}:{number}"
            if MACRO_INCLUDE.match(line):
                found.append(("macro", where, line.strip(), from_layer, from_layer))
                continue
            include = INCLUDE.match(line)
            if include:
                header = resolve_header(classes, source, include.group(1))
                to_layer = layer_of(header) if header else None
                if to_layer is not None and LAYERS.index(to_layer) > below:
                    found.append(("include", relative, header, from_layer, to_layer))
                folders = (screen_folder_of(relative), screen_folder_of(header or ""))
                if None not in folders and folders[0] != folders[1]:
                    edges.setdefault(folders, where)
                continue
            declared = FORWARD_DECLARATION.match(line)
            to_layer = classes_by_layer.get(declared.group(1)) if declared else None
            if to_layer is not None and LAYERS.index(to_layer) > below:
                found.append(("declaration", where, declared.group(1), from_layer, to_layer))
            if from_layer in LOWER_GAME_LAYERS and not line.lstrip().startswith("//") and not SETTING_KEY.search(line):
                for text in STRING.findall(line):
                    if names_a_screen(text, screens):
                        found.append(("screen name", where, text, from_layer, "Scenes"))
    return found, edges


EDGE_LINE = re.compile(r"^(~\s*)?([A-Za-z_]\w*)\s*->\s*([A-Za-z_]\w*)$")


def allowed_screen_edges(path):
    """The listed edges ("Field -> Common" per line, # comments) of the screen folders; the edges still
    to remove ("~ Field -> Quest"), which run against the listed order and may only shrink; and an
    error for each line that is neither (a line that would make folders one feature among them)."""
    edges, to_remove, refused = set(), set(), []
    if path.is_file():
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            edge = EDGE_LINE.match(line)
            if edge is None:
                refused.append(f'error: screen_folders.txt:{number}: "{line}" is no edge ("A -> B", or "~ A -> B" '
                               "still to remove); folders of one feature are ordered one way like any others")
                continue
            (to_remove if edge.group(1) else edges).add((edge.group(2), edge.group(3)))
    return edges, to_remove, refused


def cycle_in(edges):
    """One cycle of the edges as a list of folders, or None."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, []).append(target)
    state, path = {}, []

    def visit(node):
        state[node] = 1
        path.append(node)
        for target in sorted(graph.get(node, [])):
            if state.get(target) == 1:
                return path[path.index(target):] + [target]
            if target not in state:
                cycle = visit(target)
                if cycle:
                    return cycle
        state[node] = 2
        path.pop()
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


MESSAGES = {
    "include": "error: {0} includes {1}, a layer above its own",
    "macro": "error: {0} includes through a macro ({1}), which the layer check cannot follow",
    "declaration": "error: {0} declares {1}, a class of a layer above its own",
    "screen name": 'error: {0} names the screen or widget "{1}"; a lower layer posts or calls what screens register',
}


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=here.parent.parent)
    parser.add_argument("--list", action="store_true", help="print every finding and screen folder edge")
    parser.add_argument("--screen-folders", type=pathlib.Path, default=here / "screen_folders.txt",
                        help="the allowed edges between screen folders")
    args = parser.parse_args()

    allowed, to_remove, refused = allowed_screen_edges(args.screen_folders)
    found, edges = findings(args.root / "Classes")
    pairs = {}
    for kind, _, _, from_layer, to_layer in found:
        if kind == "include":
            pairs[(from_layer, to_layer)] = pairs.get((from_layer, to_layer), 0) + 1
    print(f"upward includes: {sum(pairs.values())}")
    for (from_layer, to_layer), count in sorted(pairs.items(), key=lambda p: (LAYERS.index(p[0][0]), LAYERS.index(p[0][1]))):
        print(f"  {from_layer} -> {to_layer}: {count}")
    mutual = sorted({tuple(sorted(edge)) for edge in edges if (edge[1], edge[0]) in edges})
    print(f"screen folder edges: {len(edges)}, pairs including each other: {len(mutual)}")
    if args.list:
        for (source, target), where in sorted(edges.items()):
            print(f"  {source} -> {target}  (first at {where})")

    errors = [MESSAGES[kind].format(where, what) for kind, where, what, _, _ in found] + refused
    for (source, target), where in sorted(edges.items()):
        if (source, target) in to_remove:
            print(f"warning: {where}: screen folder {source} includes {target}, an edge still to remove")
        elif (source, target) not in allowed:
            errors.append(f"error: {where}: screen folder {source} includes {target}, an edge screen_folders.txt does not list")
    for source, target in sorted(to_remove - set(edges)):
        errors.append(f"error: screen_folders.txt lists {source} -> {target} as still to remove, but nothing includes it: delete the line")
    cycle = cycle_in(allowed)
    if cycle:
        errors.append("error: screen_folders.txt lists a cycle: " + " -> ".join(cycle))
    for error in errors:
        print(error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
