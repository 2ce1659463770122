#!/bin/sh
# Runs the built program in an 80 x 25 tmux session and keeps the history of
# a customer by keys on a real terminal: a customer on file with a credit
# limit of 15.00 is changed to 17.50 and then to 20.00; F11 lists both
# changes, newest first, with the operator and the field as the screen
# labels it; "Undo last save" gives the record back the bytes it held after
# the first change, the index stays as it was, the screen shows 17.50 again
# and the change log holds three entries (two changes and the undo).
#   history_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test hist

menu_bar=" ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"

# Customer C100, Harbor Lofts, with a credit limit of 15.00 (the double's
# little-endian bytes: 00 00 00 00 00 00 2E 40), and its index entry.
{
  printf ' %-8s%-2s%-32s%-32s%-14s%-2s%-9s%-10s%-10s%-6s' \
    C100 "" "Harbor Lofts" "12 Dock Street" Portland ME 041011234 2075550100 "" JOB-7A
  printf '\000\000\000\000\000\000\056\100'
} > "$data/WBCUST.DB"
printf '\001\000\000\000%-8s' C100 > "$data/WBCUST.NDX"
copy_library
cp "$data/WBCUST.NDX" "$work/index-before"

# Shows record 1 and waits for its name.
retrieve_first() {
  t send-keys -t w F4
  wait_for "Retrieve a record"
  t send-keys -t w -l 1
  t send-keys -t w Enter
  wait_gone "Retrieve a record"
  wait_for "Harbor Lofts"
}

# Record 1's credit limit set to $1 (eleven fields on from the kind) and saved.
change_credit() {
  retrieve_first
  press Tab 11
  t send-keys -t w -l "$1"
  wait_for "Credit limit $1"
  t send-keys -t w F3
  wait_for "New record"
}

start_program USER=tester
wait_for "$menu_bar"
open_customers
wait_for "F11 History"
change_credit 17.50
cp "$data/WBCUST.DB" "$work/after-first"
change_credit 20.00
cmp -s "$data/WBCUST.DB" "$work/after-first" && fail "the second change wrote nothing"

retrieve_first
t send-keys -t w F11
wait_for "Undo last save"
wait_for "tester   Credit limit \$17.50 -> \$20.00"
wait_for "tester   Credit limit \$15.00 -> \$17.50"
# Newest first: the second change stands above the first.
rows=$(t capture-pane -p -t w | grep -nF "Credit limit \$" | cut -d: -f1 | tr '\n' ' ')
set -- $rows
[ "$#" -eq 2 ] && [ "$1" -lt "$2" ] || fail "the changes are not listed newest first ($rows)"
t capture-pane -p -t w | grep -F "Credit limit \$17.50 -> \$20.00" | grep -qE "[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}" ||
  fail "the line has no date and time"

# Up to "Undo last save", Enter.
t send-keys -t w Up
t send-keys -t w Enter
wait_gone "Undo last save"
wait_for "Credit limit       \$17.50"
wait_for "Record 1 of 1"
cmp -s "$data/WBCUST.DB" "$work/after-first" || fail "the undo did not give back the bytes of the first change"
cmp -s "$data/WBCUST.NDX" "$work/index-before" || fail "the undo changed the index"
entries=$(grep -ao WBCL "$data/WBCHANGE.LOG" | wc -l)
[ "$entries" -eq 3 ] || fail "the change log holds $entries entries, not 3"

# The undo is on the record's history too.
t send-keys -t w F11
wait_for "Undid save 2: Credit limit \$20.00 -> \$17.50"
t send-keys -t w Escape
wait_gone "Undo last save"
t send-keys -t w Escape
wait_for "│ Customers............... │"
echo "ok ($term)"
