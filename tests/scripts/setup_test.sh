#!/usr/bin/env bash
# scripts/setup.sh as a user without root and without sudo rights: it names the missing packages
# and the command that installs them, exits 1 at once, and never asks for a password. Stand-ins
# for dpkg-query (every package missing), sudo (no rights without a password; a prompt would
# fail the test) and apt-get (never to be run) come first on the PATH. As root the script runs
# as nobody, for whom the stand-ins are the whole story.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "unknown ok not-installed"
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
# Rights only with a password: -n refuses, anything else would prompt.
[ "$1" = "-n" ] && { echo "sudo: a password is required" >&2; exit 1; }
echo "sudo: PROMPTED $*" >&2
exit 3
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get: RUN $*" >&2
exit 4
STUB
chmod 755 "$work/bin"/*
cp "$source_dir/scripts/setup.sh" "$work/setup.sh"
chmod 644 "$work/setup.sh"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setup_test: setpriv is needed as root"; exit 1; }
  run_as=(setpriv --reuid 65534 --regid 65534 --clear-groups)
fi
fail=0
check() {  # name, options...
  local name=$1
  shift
  local status=0
  "${run_as[@]}" env PATH="$work/bin:/usr/bin:/bin" bash "$work/setup.sh" "$@" \
    < /dev/null > "$work/out" 2> "$work/err" || status=$?
  local err
  err=$(cat "$work/err")
  if [ "$status" -ne 1 ]; then echo "$name: status $status, not 1"; fail=1; fi
  if grep -q "PROMPTED\|RUN" "$work/err"; then echo "$name: prompted or ran apt-get"; fail=1; fi
  grep -q "^setup.sh: these packages are missing: .*cmake" <<<"$err" ||
    { echo "$name: no list of missing packages: $err"; fail=1; }
  grep -q "^  apt-get install -y -q --no-install-recommends .*cmake" <<<"$err" ||
    { echo "$name: no install command: $err"; fail=1; }
  echo "$err"
}
check "build, run and test"
grep -q "clang" "$work/err" && { echo "the fuzzing toolchain without --fuzz"; fail=1; }
check "with --fuzz" --fuzz
grep -q "libclang-rt-14-dev" "$work/err" || { echo "--fuzz without the fuzzing toolchain"; fail=1; }
check "with --clang" --clang
grep -q "clang libclang-rt-14-dev" "$work/err" || { echo "--clang without clang's sanitizer runtime"; fail=1; }
# Without sudo at all.
rm "$work/bin/sudo"
check "without sudo"
# With sudo rights that need no password: the packages are installed through sudo -n.
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
[ "$1" = "-n" ] || { echo "sudo: PROMPTED $*" >&2; exit 3; }
shift
exec "$@"
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >> "$(dirname "$0")/../apt.log"
STUB
chmod 755 "$work/bin"/*
chmod 777 "$work"
status=0
"${run_as[@]}" env PATH="$work/bin:/usr/bin:/bin" bash "$work/setup.sh" < /dev/null \
  > "$work/out" 2> "$work/err" || status=$?
if [ "$status" -ne 0 ] || ! grep -q "^apt-get install -y -q --no-install-recommends cmake" \
    "$work/apt.log"; then
  echo "with password-less sudo: status $status, $(cat "$work/err" "$work/apt.log" 2>&1)"
  fail=1
fi
[ "$fail" -eq 0 ] && echo "setup_test: passed"
exit "$fail"
