#!/bin/sh
# Runs the built program in an 80 x 25 tmux session and types the key
# sequences that once saved wrong data, checking the screen and the bytes of
# the files: a product code already on file left with PgDn is refused and
# nothing is written, a new code left with PgDn saves with its index entry,
# a description retyped after Shift-Tab is stored as typed, without the old
# text's tail;
# on Labor Expense an account not on file left with PgDn is refused, the
# year typed into the date decides the century (12255 is 12-25-2005, and
# 122426 over 03-07-1995 is 12-24-2026, 030795 shows 03-07-1995 before it is
# left and 03012025 is 03-01-2025), a letter typed over hours of
# 12.50 is refused with a beep so the next digit still replaces the number,
# Esc closing the help does nothing else, and Esc on the save question goes
# back to the entry, which Yes then saves.
#   entry_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test entry

# One product on file: its code, the rest of its 146 bytes blank.
cd "$data"
printf '%-146s' PIPE1 > PRODUCT.DB
printf '\001\000\000\000%-8s' PIPE1 > PRODUCT.NDX
cp PRODUCT.DB "$work/product.db"
cp PRODUCT.NDX "$work/product.ndx"
# One customer, so that the customer index has an entry to compare with.
printf ' %-8s%-2s%-32s%-32s%-14s%-2s%-9s%-10s%-10s%-6s%-8s' \
  C100 "" "Harbor Lofts" "12 Dock Street" Portland ME 041011234 2075550100 "" JOB-7A "" > WBCUST.DB
printf '\001\000\000\000%-8s' C100 > WBCUST.NDX

start_program

wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
t send-keys -t w Right
wait_for "│ Company Id.......... │"
t send-keys -t w Right
wait_for "│ Products................ │"
t send-keys -t w Enter
wait_for "Product File"

# A code on file, left with PgDn: refused, and nothing is written.
t send-keys -t w -l "PIPE1"
wait_for "Product code PIPE1"
t send-keys -t w PageDown
wait_for "That product code is already on file."
cmp -s PRODUCT.DB "$work/product.db" || fail "the product file changed"
cmp -s PRODUCT.NDX "$work/product.ndx" || fail "the product index changed"
t send-keys -t w Enter
wait_gone "That product code is already on file."

# A new code, left with PgDn and saved: its record and its index entry.
t send-keys -t w -l "PIPE2"
t send-keys -t w PageDown
t send-keys -t w F3
wait_size PRODUCT.DB 292
wait_size PRODUCT.NDX 24
[ "$(bytes PRODUCT.DB 146 8)" = "PIPE2   " ] ||
  fail "the saved product's code"
# Entry 2: record number 2, then "PIPE2" blank-padded to 8.
[ "$(hex PRODUCT.NDX 12 12)" = "020000005049504532202020" ] || fail "the new index entry"

# A description retyped after Shift-Tab went back into it: the new text
# replaces the old one whole, no tail of it left behind.
t send-keys -t w -l "PIPE3"
t send-keys -t w Tab
t send-keys -t w -l "Copper pipe"
t send-keys -t w Tab
t send-keys -t w BTab
t send-keys -t w -l "PVC"
wait_for "Description  PVC      "
t send-keys -t w F3
wait_size PRODUCT.DB 438
[ "$(bytes PRODUCT.DB 292 38)" = "PIPE3   PVC                           " ] ||
  fail "the retyped description: '$(bytes PRODUCT.DB 292 38)'"
t send-keys -t w Escape
sleep 0.2
wait_gone "Product File"

# Labor Expense.
t send-keys -t w Right
wait_for "│ Inventory Products │"
t send-keys -t w Down
t send-keys -t w Enter
wait_for "Labor Expense Entry"

# An account not on file, left with PgDn: refused, the cursor back in it.
t send-keys -t w Enter
t send-keys -t w -l "C999"
t send-keys -t w PageDown
wait_for "There is no customer with that account."
t send-keys -t w Enter
wait_gone "There is no customer with that account."

# The date: one year digit, then a year typed over a last-century date.
t send-keys -t w Enter
t send-keys -t w -l "12255"
t send-keys -t w Tab
wait_for "Date 12-25-2005"
t send-keys -t w BTab
t send-keys -t w -l "030795"
# The century the year will be stored with shows before the field is left.
wait_for "Date 03-07-1995"
t send-keys -t w Tab
wait_for "Date 03-07-1995"
# Eight digits: month, day and a four-digit year.
t send-keys -t w BTab
t send-keys -t w -l "03012025"
wait_for "Date 03-01-2025"
t send-keys -t w Tab
# A refusal would show at once; give it a moment to appear before saying it did not.
sleep 0.3
screen_lacks "Invalid Date!" || fail "a four-digit year was refused"
t send-keys -t w BTab
t send-keys -t w -l "122426"
t send-keys -t w Tab
wait_for "Date 12-24-2026"

# Hours of 12.50, then x and 5 typed over them.
click 53 12
wait_cursor_row 12
t send-keys -t w -l "12.50"
t send-keys -t w Tab
wait_for "Hours worked    12.50"
off_hours_row() { ! cursor_row 12; }
poll off_hours_row || fail "Tab did not leave the hours"
click 53 12
wait_cursor_row 12
t send-keys -t w -l "x"
t send-keys -t w -l "5"
t send-keys -t w Tab
wait_for "Hours worked     5.00"

t send-keys -t w F3
wait_size LABEXP.DB 256
# Offset 9: the date's day number, 17160 (12-24-2026); offset 227: the hours
# as a single, 5.0 (00 00 a0 40).
[ "$(hex LABEXP.DB 9 2)" = "0843" ] || fail "the saved date: $(hex LABEXP.DB 9 2)"
[ "$(hex LABEXP.DB 227 4)" = "0000a040" ] || fail "the saved hours: $(hex LABEXP.DB 227 4)"
[ "$(bytes LABEXP.DB 1 8)" = "        " ] ||
  fail "an account was saved"

# Esc that closes the help closes only the help.
t send-keys -t w F1
wait_for "Y if this work is billed to the customer"
t send-keys -t w Escape
sleep 0.2
wait_gone "Y if this work is billed to the customer"
wait_for "Labor Expense Entry"

# Esc on the save question goes back to the entry as it was; Yes saves it.
t send-keys -t w Enter
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Harbor Lofts"
t send-keys -t w Escape
sleep 0.2
wait_for "Save changes?"
t send-keys -t w Escape
sleep 0.2
wait_gone "Save changes?"
wait_for "Harbor Lofts"
[ "$(wc -c < LABEXP.DB)" -eq 256 ] || fail "going back from the question saved"
t send-keys -t w Escape
sleep 0.2
wait_for "Save changes?"
t send-keys -t w -l "y"
wait_size LABEXP.DB 512
[ "$(bytes LABEXP.DB 257 8)" = "C100    " ] ||
  fail "the entry saved from the question"
wait_gone "Labor Expense Entry"
echo "ok ($term)"
