#!/bin/sh
# One program per data directory, even when WARBLE.LCK is deleted under it
# (a clean-up script that "removes stale locks"): the program runs in an
# 80 x 25 tmux session, its lock file is removed, and a second program and
# `warble demo` started on the same directory are both refused with the
# plain message and status 1, touching no file. Once the first program has
# quit, the directory is free again.
#   lock_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test lock
copy_library

start_program
wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
[ -f "$data/WARBLE.LCK" ] || fail "the running program made no WARBLE.LCK"
rm "$data/WARBLE.LCK"
listing=$(ls -A "$data")

busy="Another Warble Ledger is already using the data files in this directory."
for how in program demo; do
  if [ $how = demo ]; then args=demo; else args=""; fi
  status=0
  out=$(cd "$data" && env TERM=$term LANG=C.UTF-8 HOME="$work" "$prog" $args 2>&1 </dev/null) ||
    status=$?
  [ "$status" = 1 ] || fail "the second $how ended with status $status, not 1"
  [ "$out" = "$busy" ] || fail "the second $how said '$out'"
  [ "$(ls -A "$data")" = "$listing" ] || fail "the second $how touched the data directory"
done

# The first program goes on as before, and once it has quit the directory is
# free again: the demo company can be written into it.
t send-keys -t w Right
wait_for "│ Company Id.......... │"
t send-keys -t w Q
t send-keys -t w Enter
wait_dead
out=$(cd "$data" && env TERM=$term LANG=C.UTF-8 HOME="$work" "$prog" demo 2>&1 </dev/null) ||
  fail "demo on the freed directory failed: $out"
[ -f "$data/WBCUST.DB" ] || fail "demo on the freed directory wrote no customers"
echo "ok ($term)"
