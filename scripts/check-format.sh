#!/usr/bin/env bash
# Every C++ source of the project is as clang-format (the version scripts/install-deps.sh installs)
# writes it; prints each difference and fails on any. `--fix` rewrites the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${DT_CLANG_FORMAT:-clang-format-14}"
mode=(--dry-run -Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
find Classes tests tools fuzz bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 -n 100 -P "$(nproc)" "$CLANG_FORMAT" --style=file "${mode[@]}"
