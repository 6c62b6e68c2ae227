#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; ctest's summary is the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
source ../scripts/test-env.sh
# Two tests more than cores, as scripts/sanitize.sh says why: a test spends part of its time
# waiting on the test server, on its child processes and on timers.
ctest --no-tests=error -j "$(( $(nproc) + 2 ))" --output-on-failure --timeout 300 "$@"
