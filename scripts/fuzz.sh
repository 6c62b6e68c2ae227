#!/usr/bin/env bash
# The libFuzzer targets of fuzz/ (built by clang).
#   scripts/fuzz.sh TARGET SECONDS   runs fuzz_TARGET for that long, starting from fuzz/corpus/TARGET,
#                                    in build-fuzz/ (the sanitizer build with coverage hooks, which
#                                    guide the fuzzer); inputs it finds go to
#                                    build-fuzz/fuzz/corpus/TARGET, a crashing input to
#                                    build-fuzz/fuzz/crashes/.
#   scripts/fuzz.sh --replay         runs every target once over its seed corpus, in build-asan/ (no
#                                    coverage hooks: a replay only looks for a crash); fails on one.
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
    # Each input named on its own: the target runs them one by one and says so for each, with no
    # coverage feedback needed (build-asan/ has none).
    inputs=("fuzz/corpus/$target"/*)
    if ! "build-asan/fuzz/fuzz_$target" "${run_options[@]}" "${inputs[@]}" >"$log" 2>&1; then
      tail -n 60 "$log" >&2
      echo "fuzz_$target failed on an input of fuzz/corpus/$target (log: $log)" >&2
      exit 1
    fi
    executed=$(grep -c '^Executed ' "$log" || true)
    if [ "$executed" -ne "${#inputs[@]}" ]; then
      echo "fuzz_$target ran $executed of the ${#inputs[@]} inputs of fuzz/corpus/$target (log: $log)" >&2
      exit 1
    fi
    echo "fuzz_$target: ${#inputs[@]} inputs, no crash"
  done
  echo "fuzz corpora replayed: ${#targets[@]} targets, no crash"
  exit 0
fi

[ $# -eq 2 ] || usage
target=$1 seconds=$2
[ -d "fuzz/corpus/$target" ] || usage
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
bash scripts/build-asan.sh --fuzz-coverage dt_keep_modules_loaded "fuzz_$target" >/dev/null
export DT_SANITIZER_BUILD=build-fuzz
source scripts/sanitizer-env.sh
mkdir -p "build-fuzz/fuzz/corpus/$target" build-fuzz/fuzz/crashes
"build-fuzz/fuzz/fuzz_$target" "${run_options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="build-fuzz/fuzz/crashes/$target-" "build-fuzz/fuzz/corpus/$target" "fuzz/corpus/$target"
