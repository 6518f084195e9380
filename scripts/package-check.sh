#!/usr/bin/env bash
# Builds the Debian package as the README's recipe does (a release build of its own, cpack) and
# checks it: lintian with no error and no warning, and the hardening of the packaged program
# (PIE, stack protector, fortified functions, RELRO, BIND_NOW): scripts/package-check.sh
# [build directory].
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package
dir=${1:-build-package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXLEY_TESTS=OFF -DBRIXLEY_BENCH=OFF \
  >/dev/null
ninja -C "$dir" ${BRIXLEY_JOBS:+-j "$BRIXLEY_JOBS"}
rm -f "$dir"/brixley_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/brixley_*.deb)
echo "== lintian $deb"
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
echo "== hardening-check"
# Not control-flow protection: Debian's C start files carry no CET property, so no program
# linked against them has it (nor is it among Debian's default flags).
hardening-check --nocfprotection "$unpacked/usr/bin/brixl" "$unpacked/usr/lib/brixley/brixsrch"
echo "package-check: $(basename "$deb") passed"
