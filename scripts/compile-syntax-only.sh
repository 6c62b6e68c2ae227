#!/usr/bin/env bash
# The compiler launcher of the source check (CMakeLists.txt): the check asks only whether each
# source compiles alone, so its compiles parse and check (-fsyntax-only, which still writes the
# dependency file) and generate no code; an empty object then stands for a source that compiled, so
# the build compiles it again only when it or a header it includes changes. A precompiled header
# is made as usual.
set -euo pipefail
out=""
previous=""
for arg in "$@"; do
  [ "$previous" = "-o" ] && out="$arg"
  if [ "$arg" = "c++-header" ]; then
    exec "$@"
  fi
  previous="$arg"
done
[ -n "$out" ] || exec "$@"
"$@" -fsyntax-only
: >"$out"
