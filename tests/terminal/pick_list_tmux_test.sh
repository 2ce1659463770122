#!/bin/sh
# Runs the built program in an 80 x 25 tmux session on a customer file of 30
# records and picks a customer from the F6 list of the customer screen's
# account with the mouse: a click on the scroll bar's track pages the list
# down, a double click on a line shows that customer, and the bottom border
# says which record it is.
#   pick_list_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test pick

# Thirty customers C001..C030 ("Customer 01".. as their names), 134 bytes
# each: kind, account, an empty date, name, the rest blank. The program
# builds their index when the screen opens.
cd "$data"
copy_library
i=1
while [ $i -le 30 ]; do
  printf 'R%-8s\001\200%-32s%-91s' "$(printf 'C%03d' $i)" "$(printf 'Customer %02d' $i)" ""
  i=$((i + 1))
done > WBCUST.DB

start_program

wait_for "Edit Menu"
t send-keys -t w Right
wait_for "│ Company Id.......... │"
t send-keys -t w Right
wait_for "│ Products................ │"
t send-keys -t w Down
t send-keys -t w Enter
wait_for "Kind (R/C)"
wait_for "═ New record ═"
t send-keys -t w Tab
t send-keys -t w F6
# The list of 30 does not fit under the account: it opens at the top, 22
# lines with the scroll bar in column 54.
wait_for "║ C001      Customer 01 ↑"
wait_for "║ C022      Customer 22 ↓"
click 54 20
wait_for "║ C030      Customer 30 ↓"
wait_for "║ C009      Customer 09 ↑"
# Row 18 now shows C025: a double click takes it.
click 40 18
click 40 18
wait_gone "║ C030      Customer 30 ↓"
wait_for "Name         Customer 25"
wait_for "═ Record 25 of 30 ═"
t capture-pane -p -t w | grep -qF "Account C025" || fail "the account is not C025"
echo "pick list tmux test ($term): ok"
