#!/bin/sh
# Runs the built program in an 80 x 25 tmux session on an empty data
# directory and keeps customers with the keyboard on a real terminal: two
# customers entered and saved, the first retrieved by its record number,
# its name changed and saved, the screen left and the program quit; then the
# program started again shows the changed customer. The customer file and
# its index are checked byte by byte where the keys and the name lie.
#   customer_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test cust

menu_bar=" ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"

# Types one customer: kind, account, (date passed over), name; F3 saves.
enter_customer() {
  t send-keys -t w -l "$1"
  t send-keys -t w Tab
  t send-keys -t w -l "$2"
  t send-keys -t w Enter
  t send-keys -t w Enter
  t send-keys -t w -l "$3"
  wait_for "$3"
  t send-keys -t w F3
  wait_gone "$3"
}

# Retrieves record $1 and waits for text $2 of it.
retrieve() {
  t send-keys -t w F4
  wait_for "Retrieve a record"
  t send-keys -t w -l "$1"
  t send-keys -t w Enter
  wait_gone "Retrieve a record"
  wait_for "$2"
}

quit_program() {
  t send-keys -t w Left
  wait_for "│ Company Id.......... │"
  t send-keys -t w Q
  t send-keys -t w Enter
  wait_dead
}

start_program

wait_for "$menu_bar"
open_customers
enter_customer R SMITH "John Smith"
enter_customer C JONES "Mary Jones Builders"

retrieve 1 "John Smith"
# To the name field (kind, account, date) and over the old name.
t send-keys -t w Enter
t send-keys -t w Enter
t send-keys -t w Enter
t send-keys -t w -l "Jim Smithers"
wait_for "Jim Smithers"
t send-keys -t w F3
wait_gone "Jim Smithers"
# Leaving the cleared form asks nothing.
t send-keys -t w Escape
sleep 0.1
wait_for "│ Customers............... │"
t capture-pane -p -t w | grep -qF "Save changes?" && fail "leaving a saved screen asked to save"

quit_program

size=$(wc -c < "$data/WBCUST.DB")
[ "$size" -eq 268 ] || fail "WBCUST.DB holds $size bytes, not two records of 134"
[ "$(bytes "$data/WBCUST.DB" 1 8)" = "SMITH   " ] || fail "record 1's account"
[ "$(bytes "$data/WBCUST.DB" 11 32)" = "Jim Smithers                    " ] || fail "record 1's name"
[ "$(bytes "$data/WBCUST.DB" 135 8)" = "JONES   " ] || fail "record 2's account"
[ "$(bytes "$data/WBCUST.DB" 145 32)" = "Mary Jones Builders             " ] || fail "record 2's name"
[ "$(wc -c < "$data/WBCUST.NDX")" -eq 24 ] || fail "WBCUST.NDX is not two entries"
[ "$(bytes "$data/WBCUST.NDX" 4 8)" = "SMITH   " ] || fail "index entry 1"
[ "$(bytes "$data/WBCUST.NDX" 16 8)" = "JONES   " ] || fail "index entry 2"

# The program started again on the same directory shows the changed record.
t respawn-pane -k -t w "$(program_line)"
wait_for "$menu_bar"
open_customers
retrieve 1 "Jim Smithers"
t capture-pane -p -t w | grep -qF "SMITH" || fail "the account is not shown"
t send-keys -t w Escape
wait_for "│ Customers............... │"
quit_program
[ "$(wc -c < "$data/WBCUST.DB")" -eq 268 ] || fail "looking at a record changed the file"
echo "ok ($term)"
