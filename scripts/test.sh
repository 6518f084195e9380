#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [build directory].
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIXLEY_SANITIZE="${BRIXLEY_SANITIZE:-OFF}" -DBRIXLEY_TSAN="${BRIXLEY_TSAN:-OFF}" >/dev/null
ninja -C "$dir"
ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
