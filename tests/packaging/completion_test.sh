#!/bin/bash
# The bash completion of brixl: options, the fields of --invest, the classes, and subject names
# after --show asked of the built program, quoted for the shell and matched without regard to case.
# Usage: completion_test.sh <source dir> <brixl>
set -u
source "$1/packaging/bash-completion/brixl"
program=$2
failures=0

# expect "<replies, one a line>" <words typed after brixl, the last being completed>
expect() {
  local wanted=$1
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _brixl
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}")
  if [[ $got != "$wanted" ]]; then
    echo "completing '$*': got [$got], wanted [$wanted]"
    failures=$((failures + 1))
  fi
}

expect "--search" --se
expect "--amount" --invest --am
expect "--class" --invest --amount 5 --cl
expect $'10\n15' --invest --class 1
expect 'Trial\ Balance' --show trial
expect 'Trial\ Balance' --show 'TRIAL\ B'
expect 'Trial\ Balance' --show "'trial b"
expect 'Sinking\ fund' --show sinking
expect "Officer\\'s\\ Insurance" --show officer
expect "" --search trial
expect "" --show xyzzy

# Every subject's name and index name once: 218 subjects, 279 index entries of which some share
# a name with their subject.
count=$(COMP_WORDS=("$program" --show ""); COMP_CWORD=2; _brixl; echo "${#COMPREPLY[@]}")
if ((count < 279)); then
  echo "completing --show with nothing typed: $count names, wanted at least 279"
  failures=$((failures + 1))
fi
exit $((failures > 0))
