#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [build directory]. The compiler is the
# one CXX names (CXX=clang++ for clang), else CMake's default, g++; a build directory keeps the
# compiler it was first configured with unless CXX names another.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
compiler=()
[ -n "${CXX:-}" ] && compiler=(-DCMAKE_CXX_COMPILER="$CXX")
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" \
  -DBRIXLEY_SANITIZE="${BRIXLEY_SANITIZE:-OFF}" -DBRIXLEY_TSAN="${BRIXLEY_TSAN:-OFF}" >/dev/null
ninja -C "$dir"
ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
