#!/usr/bin/env bash
# Configures and builds the sanitizer build in build-asan/ (AddressSanitizer + UndefinedBehavior-
# Sanitizer; clang when present, which also builds the fuzz targets). Arguments name the targets
# to build; none builds everything. With --fuzz-coverage first, the same build goes to build-fuzz/
# with libFuzzer's coverage hooks on every file: fuzzing needs them (scripts/fuzz.sh TARGET SECONDS),
# the tests and the corpus replay do not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=build-asan coverage=OFF
if [ "${1:-}" = "--fuzz-coverage" ]; then
  build_dir=build-fuzz coverage=ON
  shift
fi
compilers=()
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
# Test programs whose tests share a process run as one process each, the two longest as eight
# shards each (CMakeLists.txt says why).
cmake -S . -B "$build_dir" -G Ninja -DDT_SANITIZE=ON -DDT_FUZZ_COVERAGE="$coverage" "${compilers[@]}" \
  -DDT_TEST_SHARDS=4 >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
