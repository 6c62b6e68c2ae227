#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole test suite there; any finding (a leak, a bad access, undefined behaviour) fails its
# test. ctest's summary is the last line. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-asan.sh
source scripts/sanitizer-env.sh
source scripts/test-env.sh
cd build-asan
# One test more than cores: a test spends part of its time waiting on the test server, on its
# child processes and on timers (on two cores the suite kept them busy about 55 % of the time).
ctest --no-tests=error -j "$(( $(nproc) + 1 ))" --output-on-failure --timeout 600 "$@"
