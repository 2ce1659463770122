#!/bin/sh
# Runs warble-formcheck in an 80 x 25 tmux session and edits its form through
# the real terminal: typing into a text, a number and a date field (the cursor
# passing over the date's dashes and century), moving with Tab, clicking into a
# field and then at a column of it to overwrite one digit, F1 help, a value
# refused with the range message (the key that closes it doing nothing else,
# the keys typed after it reaching the field), a click on
# the Save button returning its key with the fields packed, and Esc.
#   formcheck_test.sh PROGRAM TERM
set -eu
prog=$1
term=$2

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test formcheck
fail_details() {
  echo "---- pane ----"
  t list-panes -t w -F "dead #{pane_dead} status #{pane_dead_status}" || true
}

start_session "cd '$work' && env TERM=$term LANG=C.UTF-8 LC_ALL= '$prog'"
wait_for "Form check"
wait_for "-  -20"

# Keyboard: a name, Tab, a quantity, Tab, a date typed as six digits and
# left with Tab (a full field does not move on by itself).
t send-keys -t w -l "Ann"
wait_for "Name:       Ann"
t send-keys -t w Tab
wait_for "FIELD 2 PREV 1 KEY 9"
t send-keys -t w -l "42"
t send-keys -t w Tab
wait_for "FIELD 3 PREV 2 KEY 9"
t send-keys -t w -l "122526"
wait_for "12-25-2026"
wait_for "FIELD 3 PREV 3"
t send-keys -t w Tab
wait_for "FIELD 4 PREV 3"

# Mouse: a click into the quantity (shown right-aligned, "    42") goes
# there; a second click puts the cursor on the 4, which the next digit
# overwrites.
click 21 7
wait_for "FIELD 2 PREV 4"
wait_for "Quantity:       42"
click 24 7
wait_for "POS 5"
t send-keys -t w -l "5"
wait_for "Quantity:       52"

# F1 in the name field.
click 22 5
wait_for "FIELD 1 PREV 2"
t send-keys -t w F1
wait_for "The customer's name."

# A quantity over its limit: the range message, and the old value back.
click 21 7
wait_for "FIELD 2 PREV 1"
t send-keys -t w -l "1200"
t send-keys -t w Tab
wait_for "Value out of range!"
wait_for "(1200  )"
wait_for "Quantity:       52"
# The key that closes the box ("x") does only that; the keys typed right
# after it, in the same burst, reach the field.
t send-keys -t w -l "x52"
t send-keys -t w Tab
wait_for "FIELD 3 PREV 2 KEY 9"
wait_gone "Value out of range!"

# The Save button: its key comes back and the record holds every field.
click 22 12
wait_for "KEY -61"
wait_for "SAVED [Ann                 ] 52 12-25-2026"

# Esc ends the program, with success when tmux saw its exit status.
t send-keys -t w Escape
wait_dead
status=$(t display-message -p -t w '#{pane_dead_status}')
[ -z "$status" ] || [ "$status" = 0 ] || fail "the program ended with status $status"
exit 0
