#!/bin/bash
# The bash completion of brixl, as a user meets it: an interactive bash (in tmux) with the
# completion loaded, a command line typed and Tab pressed. Names complete inside double and single
# quotes without backslashes, unquoted with them, for --show and --glossary, for the program
# called by its name and by a path; several names are listed as they are.
# Usage: completion_test.sh <source dir> <brixl>
set -u
source_dir=$1
program=$2
failures=0
work=$(mktemp -d)
trap 'tmux -S "$work/tmux.sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home"
ln -s "$program" "$work/bin/brixl"
ln -s "$program" "$work/brixl"
mkdir -p "$work/build/brixdesk" && ln -s "$program" "$work/build/brixdesk/brixl"

tm() { tmux -S "$work/tmux.sock" "$@"; }
cat > "$work/rc" <<RC
PS1='$ '
PATH=$work/bin:\$PATH
source "$source_dir/packaging/bash-completion/brixl"
RC
cd "$work" || exit 1
HOME=$work/home tm -f /dev/null new-session -d -x 160 -y 40 "bash --norc --noprofile -i"
tm send-keys "source $work/rc; clear" Enter

# Waits until the pane shows a line of the pattern (a glob) below the prompt; 5 s at most.
wait_for() {
  local pattern=$1 tries=0
  while ((tries < 100)); do
    if tm capture-pane -p | grep -q -- "$pattern"; then return 0; fi
    sleep 0.05
    tries=$((tries + 1))
  done
  return 1
}

# expect <typed> <keys> <wanted text on the screen after them>
expect() {
  local typed=$1 keys=$2 wanted=$3
  # The line killed and the screen cleared: only the prompt is left.
  tm send-keys C-a C-k C-l
  local tries=0
  while [[ $(tm capture-pane -p | grep -v '^$') != '$' ]] && ((tries++ < 100)); do sleep 0.05; done
  tm send-keys -l "$typed"
  for key in $keys; do tm send-keys "$key"; done
  if ! wait_for "$wanted"; then
    echo "typing [$typed] then [$keys]: wanted [$wanted] on the screen, got:"
    tm capture-pane -p | grep -v '^$'
    failures=$((failures + 1))
  fi
}

wait_for "^[$]" || { echo "no interactive bash"; tm capture-pane -p; exit 1; }
expect 'brixl --se' Tab '^\$ brixl --search$'
expect 'brixl --invest --am' Tab '^\$ brixl --invest --amount$'
expect 'brixl --invest --class 1' 'Tab Tab' '^10 *15'
expect 'brixl --show "trial b' Tab '^\$ brixl --show "Trial Balance"$'
expect "brixl --show 'trial b" Tab "^\\\$ brixl --show 'Trial Balance'\$"
expect 'brixl --show trial\ b' Tab '^\$ brixl --show Trial\\ Balance$'
expect 'brixl --show sinking' Tab '^\$ brixl --show Sinking\\ fund$'
expect 'brixl --show "officer' Tab "^\\\$ brixl --show \"Officer's Insurance\"\$"
expect 'brixl --show officer' Tab "^\\\$ brixl --show Officer\\\\'s\\\\ Insurance\$"
expect 'brixl --glossary "sinking' Tab '^\$ brixl --glossary "Sinking fund"$'
expect 'brixl --glossary acid' Tab '^\$ brixl --glossary Acid-test\\ ratio$'
expect './brixl --show "trial b' Tab '^\$ ./brixl --show "Trial Balance"$'
expect 'build/brixdesk/brixl --show "trial b' Tab '^\$ build/brixdesk/brixl --show "Trial Balance"$'
# Several names: the common part, then the list of them as they are, without backslashes.
expect 'brixl --show "budget, s' 'Tab Tab Tab' '^Budget, Standard Cost System  *Budget, Standard Cost Variances'
expect 'brixl --show budget,\ s' 'Tab Tab Tab' '^Budget, Standard Cost System  *Budget, Standard Cost Variances'
expect 'brixl --show "xyzzy' Tab '^\$ brixl --show "xyzzy$'
# Names holding a '/' are listed whole too (readline would show a file name's last part).
expect 'brixl --show "inv' 'Tab Tab Tab' 'Inventory Value Loss (market/cost)'
expect 'brixl --show "troubled' Tab '^\$ brixl --show "Troubled Debt Settlement/Restructure"$'
expect 'brixl --show inventory\ v' Tab '^\$ brixl --show Inventory\\ Value\\ Loss\\ \\(market/cost\\)$'
expect 'brixl --search trial' Tab '^\$ brixl --search trial$'

# Every subject's name and index name once: 218 subjects, 283 index entries of which some share
# a name with their subject.
source "$source_dir/packaging/bash-completion/brixl"
count=$(COMPREPLY=(); _brixl_names "" < <(_brixl_subject_names "$program"); echo "${#COMPREPLY[@]}")
if ((count < 283)); then
  echo "completing --show with nothing typed: $count names, wanted at least 283"
  failures=$((failures + 1))
fi
exit $((failures > 0))
