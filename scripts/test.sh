#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; ctest's summary is the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
source ../scripts/test-env.sh
# One test more than cores: a test spends part of its time waiting on the test server, on its
# child processes and on timers (on two cores the suite kept them busy about 55 % of the time).
ctest --no-tests=error -j "$(( $(nproc) + 1 ))" --output-on-failure --timeout 300 "$@"
