#!/usr/bin/env bash
# Runs clang-tidy (the version scripts/install-deps.sh installs) with the project's .clang-tidy over
# the engine, the game and the test server as the build directory compiles them; fails on any finding.
# Usage: scripts/check-tidy.sh <build directory>
set -euo pipefail
BUILD="$(cd "${1:?build directory}" && pwd)"
cd "$(dirname "$0")/.."
CLANG_TIDY="${DT_CLANG_TIDY:-clang-tidy-14}"
DB="$(mktemp -d)"
trap 'rm -rf "$DB"' EXIT
# gcc's precompiled headers mean nothing to clang: the commands go to clang-tidy without them.
python3 - "$BUILD/compile_commands.json" "$DB/compile_commands.json" "$DB/sources" <<'PY'
import json, shlex, sys
commands = json.load(open(sys.argv[1]))
kept, sources = [], []
for entry in commands:
    args, out, skip = shlex.split(entry["command"]), [], False
    for i, arg in enumerate(args):
        if skip:
            skip = False
        elif arg == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = True
        elif "zero-as-null-pointer-constant" in arg:
            pass  # gcc's alone: clang 14 takes a defaulted operator<=> for a 0 pointer (CMakeLists.txt)
        elif "cmake_pch" not in arg and not arg.startswith("-Winvalid-pch"):
            out.append(arg)
    # The source check (CMakeLists.txt) compiles every source once more alone; those commands
    # tidy nothing a batch or the library's own alone-compile does not, and fed here they made
    # each source tidied twice (519 units, about an hour of CPU, where the batches are 21).
    output = args[args.index("-o") + 1] if "-o" in args[:-1] else ""
    if "/source_check_" in "/" + output:
        continue
    entry = dict(entry, command=" ".join(shlex.quote(a) for a in out))
    kept.append(entry)
    if "cmake_pch" not in entry["file"] and any(t in entry["file"] for t in ("dragontown_engine.dir", "dragontown_game.dir", "dragontown_server.dir",
                                "/Classes/", "/tools/testserver/")):
        sources.append(entry["file"])
json.dump(kept, open(sys.argv[2], "w"))
open(sys.argv[3], "w").write("\n".join(sorted(set(sources))) + "\n")
PY
echo "clang-tidy over $(wc -l < "$DB/sources") translation units"
xargs -a "$DB/sources" -d '\n' -n 1 -P "$(nproc)" "$CLANG_TIDY" -p "$DB" --quiet 2>/dev/null
