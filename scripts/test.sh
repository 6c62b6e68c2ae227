#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; ctest's summary is the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
# glibc's malloc on transparent huge pages: the test processes fault in far fewer pages (a fifth
# less CPU for the end-to-end tests here); a glibc without the setting ignores it.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
ctest --no-tests=error -j "$(nproc)" --output-on-failure --timeout 300 "$@"
