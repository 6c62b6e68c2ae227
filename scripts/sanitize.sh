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
# Two tests more than cores: a test spends part of its time waiting on the test server, on its
# child processes and on timers, and the scenarios that play a slow reply out in real time sleep
# most of theirs. With one test more, two cores stood idle about a quarter of the run (943 s of
# wall time for 1442 CPU-s); with two more the same suite took 774 s.
ctest --no-tests=error -j "$(( $(nproc) + 2 ))" --output-on-failure --timeout 600 "$@"
