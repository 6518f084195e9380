#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, where they are missing:
# scripts/setup.sh [--clang] [--fuzz] [--package]. --clang adds clang with its sanitizer runtime
# (for the sanitizer pass of CI, a clang build); --fuzz the same, whose runtime holds libFuzzer
# (for scripts/fuzz.sh); --package what checks the Debian package (for scripts/package-check.sh).
# Without root it uses sudo where that needs no password; else it names what is missing and the
# command that installs it, and exits 1.
set -euo pipefail
# One package a line, so that additions merge.
packages=(
  cmake
  dpkg-dev
  dtach
  g++
  less
  libbenchmark-dev
  libgmock-dev
  libgtest-dev
  libncurses-dev
  libvterm-dev
  libxapian-dev
  man-db
  ninja-build
  pkg-config
  tmux
)
# clang and its runtime libraries: the sanitizers and libFuzzer.
clang_packages=(
  clang
  libclang-rt-14-dev
)
package_check_packages=(
  devscripts
  lintian
)
for option in "$@"; do
  case "$option" in
    --clang | --fuzz) packages+=("${clang_packages[@]}") ;;
    --package) packages+=("${package_check_packages[@]}") ;;
    *) echo "setup.sh: unknown option $option (use --clang, --fuzz or --package)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  # sudo only where it asks for no password: never a prompt when nobody may be there to answer.
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo -n)
  else
    echo "setup.sh: these packages are missing: ${missing[*]}" >&2
    echo "setup.sh: install them as root (for example with sudo) with this command:" >&2
    echo "  ${install[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" "${install[@]}"
