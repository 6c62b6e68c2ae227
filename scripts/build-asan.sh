#!/usr/bin/env bash
# Configures and builds the sanitizer build in build-asan/ (AddressSanitizer + UndefinedBehavior-
# Sanitizer; clang when present, which also builds the fuzz targets). Arguments name the targets
# to build; none builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
compilers=()
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
# Test programs whose tests share a process run as four shards each (CMakeLists.txt says why).
cmake -S . -B build-asan -G Ninja -DDT_SANITIZE=ON "${compilers[@]}" -DDT_TEST_SHARDS=4 >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build-asan -j "$(nproc)" "${targets[@]}"
