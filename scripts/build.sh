#!/usr/bin/env bash
# Configures and builds everything (game, test server, tests, benchmarks) in build/ with all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Test programs whose tests share a process run as one process each, the two longest as eight
# shards each (CMakeLists.txt says why).
# DT_DEBUG_INFO, when set, replaces the debug information flag of RelWithDebInfo (.ci/run sets -g0).
debug_info=()
[ -n "${DT_DEBUG_INFO:-}" ] && debug_info=(-DDT_DEBUG_INFO="$DT_DEBUG_INFO")
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DDT_TEST_SHARDS=4 "${debug_info[@]}" >/dev/null
cmake --build build -j "$(nproc)"
