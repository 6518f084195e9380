#!/usr/bin/env bash
# Builds the program and starts Standard operation on the shipped data.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build brixl brixdesk_data
cd build/brixdesk && exec ./brixl /S
