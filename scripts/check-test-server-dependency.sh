#!/usr/bin/env bash
# Every test program builds the local test server first (its tests start the binary built beside
# them), so building one program never tests a stale server. Asks ninja what each program's build
# waits for. Usage: check-test-server-dependency.sh NINJA BUILD_DIR PROGRAM...
set -euo pipefail
ninja=$1
build=$2
shift 2
missing=0
for program in "$@"; do
  # The whole answer first: grep -q leaving early would end ninja with SIGPIPE.
  inputs=$("$ninja" -C "$build" -t query "$program")
  if ! grep -qE '^ +\|\| tools/testserver/dragontown_testserver$' <<<"$inputs"; then
    echo "$program does not build tools/testserver/dragontown_testserver first" >&2
    missing=1
  fi
done
exit $missing
