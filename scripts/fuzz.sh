#!/usr/bin/env bash
# The libFuzzer targets of fuzz/ (built by clang in build-asan/).
#   scripts/fuzz.sh TARGET SECONDS   runs fuzz_TARGET for that long, starting from fuzz/corpus/TARGET;
#                                    inputs it finds go to build-asan/fuzz/corpus/TARGET, a crashing
#                                    input to build-asan/fuzz/crashes/.
#   scripts/fuzz.sh --replay         runs every target once over its seed corpus; fails on a crash.
#   scripts/fuzz.sh --list           names the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
usage() { echo "usage: $0 TARGET SECONDS | --replay | --list   (targets: ${targets[*]})" >&2; exit 2; }
[ $# -ge 1 ] || usage
if [ "$1" = "--list" ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
if ! command -v clang++ >/dev/null; then
  echo "fuzz targets need clang (apt-get install clang)" >&2
  exit 1
fi
run_options=(-timeout=10 -rss_limit_mb=2048)

if [ "$1" = "--replay" ]; then
  bash scripts/build-asan.sh dt_keep_modules_loaded "${targets[@]/#/fuzz_}" >/dev/null
  source scripts/sanitizer-env.sh
  mkdir -p build-asan/fuzz
  for target in "${targets[@]}"; do
    log="build-asan/fuzz/replay-$target.log"
    if ! "build-asan/fuzz/fuzz_$target" "${run_options[@]}" -runs=0 "fuzz/corpus/$target" >"$log" 2>&1; then
      tail -n 60 "$log" >&2
      echo "fuzz_$target failed on an input of fuzz/corpus/$target (log: $log)" >&2
      exit 1
    fi
    echo "fuzz_$target: $(ls "fuzz/corpus/$target" | wc -l) inputs, $(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)"
  done
  echo "fuzz corpora replayed: ${#targets[@]} targets, no crash"
  exit 0
fi

[ $# -eq 2 ] || usage
target=$1 seconds=$2
[ -d "fuzz/corpus/$target" ] || usage
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
bash scripts/build-asan.sh dt_keep_modules_loaded "fuzz_$target" >/dev/null
source scripts/sanitizer-env.sh
mkdir -p "build-asan/fuzz/corpus/$target" build-asan/fuzz/crashes
"build-asan/fuzz/fuzz_$target" "${run_options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="build-asan/fuzz/crashes/$target-" "build-asan/fuzz/corpus/$target" "fuzz/corpus/$target"
