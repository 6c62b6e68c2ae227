#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; ctest's summary is the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
source ../scripts/test-env.sh
ctest --no-tests=error -j "$(nproc)" --output-on-failure --timeout 300 "$@"
