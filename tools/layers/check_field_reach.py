#!/usr/bin/env python3
"""Lists every file outside the town field's folders that reaches the field through a global, and
fails on any.

The field's folders are Scene/GameScene/Field, FieldCore, FieldPanels and FieldHud. Another feature
reaches the field through the views the field hands it at registration (FieldLinks) and through
nothing else: not the field's free functions (TownField::), not the scene's instance
(SceneMainField::Get(), GetSceneMainField()), not a part's own instance (a Get() the field folders
define on the scene's instance, as FieldHud::Get() { return SceneMainField::Get().Hud(); }).

Usage: check_field_reach.py [--root DIR]
Prints each finding as an error, then the count of files. Exit status 0 when there is none, 1
otherwise.
"""
import argparse
import pathlib
import re
import sys

FIELD_FOLDERS = ("Field", "FieldCore", "FieldPanels", "FieldHud")
PART_GET = re.compile(r"^(\w+)& \1::Get\(\) \{ return SceneMainField::Get\(\)", re.M)


def field_dirs(classes):
    return [classes / "Scene" / "GameScene" / name for name in FIELD_FOLDERS]


def part_names(classes):
    names = set()
    for folder in field_dirs(classes):
        for source in sorted(folder.glob("*.cpp")) if folder.is_dir() else []:
            names.update(PART_GET.findall(source.read_text(encoding="utf-8", errors="replace")))
    return sorted(names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2])
    args = parser.parse_args()
    classes = pathlib.Path(args.root) / "Classes"
    parts = part_names(classes)
    globals_ = [r"\bTownField::", r"\bSceneMainField::Get\(\)", r"\bGetSceneMainField\("]
    globals_ += [r"\b" + name + r"::Get\(\)" for name in parts]
    pattern = re.compile("|".join(globals_))
    inside = field_dirs(classes)
    files = 0
    for source in sorted(classes.rglob("*")):
        if source.suffix not in (".cpp", ".h") or any(folder in source.parents for folder in inside):
            continue
        lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
        found = [(number, match.group(0).rstrip("("))
                 for number, line in enumerate(lines, 1) for match in pattern.finditer(line)]
        for number, what in found:
            print(f"error: {source.relative_to(classes)}:{number} reaches the town field through {what}; "
                  "take the view the field hands the feature at registration")
        files += bool(found)
    print(f"files outside the field reaching it through a global: {files}")
    return 1 if files else 0


if __name__ == "__main__":
    sys.exit(main())
