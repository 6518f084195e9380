#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a fixed time on its seed
# corpus in fuzz/corpus/<target>/: scripts/fuzz.sh [seconds per target] [build directory].
# New inputs the fuzzer finds go to a temporary directory, not into the repository; a crash
# fails the run and leaves its input in <build directory>/fuzz-artifacts/. The seed is fixed, so
# that a run finds the same as the last one on the same code (set FUZZ_SEED to explore).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --fuzz
seconds=${1:-30}
dir=${2:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIXLEY_FUZZ=ON -DBRIXLEY_TESTS=OFF -DBRIXLEY_BENCH=OFF >/dev/null
ninja -C "$dir"
artifacts="$dir/fuzz-artifacts"
mkdir -p "$artifacts"
passed=0
for source in fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  corpus="fuzz/corpus/$target"
  [ -d "$corpus" ] || { echo "fuzz: no seed corpus $corpus"; exit 1; }
  work=$(mktemp -d)
  log="$artifacts/$target.log"
  echo "== $target, ${seconds} s"
  if ! "$dir/fuzz/$target" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
      "$work" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    rm -rf "$work"
    echo "fuzz: $passed passed, 1 failed"
    exit 1
  fi
  grep -E "^Done |stat::number_of_executed_units|stat::peak_rss_mb" "$log" || true
  rm -rf "$work"
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, 0 failed"
