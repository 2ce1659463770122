#!/bin/sh
# Runs the built program in an 80 x 25 tmux session and types a small month
# of a builder's books, checking the bytes of the files: a labor entry whose
# date is typed with a four-digit year (03012025), whose phase typed over
# after Shift-Tab keeps no tail of the old text (WIRING -> PAINT), and whose
# hours, typed after the employee lookup filled the pay rate, go to the hours
# and leave the rate as copied; the entry billed by an invoice's F7 and saved
# is shown read-only with its invoice and a change to it is not saved; the
# invoice voided with F12 stays on file, is listed in VOIDED.DB and gives the
# entry back to billing; the entry, no longer billed, is deleted with F12.
#   month_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test month

fail_details() {
  echo "---- LABEXP.DB ----"
  [ -f "$data/LABEXP.DB" ] && od -c "$data/LABEXP.DB" | head -20
  echo "---- VOIDED.DB ----"
  [ -f "$data/VOIDED.DB" ] && od -c "$data/VOIDED.DB"
  return 0
}

# Whether byte $2 of file $1 is the character $3; waits until it is.
byte_is() { [ "$(bytes "$1" "$2" 1)" = "$3" ]; }
wait_byte() { poll byte_is "$@" || fail "byte $2 of $1 never became '$3'"; }

write_job_masters
cd "$data"
printf '%-10s' 1000 > INVOINO.DB

start_program
wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
press Right 3
wait_for "│ Inventory Products │"
t send-keys -t w Down
t send-keys -t w Enter
wait_for "F8 Next"

# The entry: billable, the job, a date with a four-digit year.
wait_for "Billable (Y/N) Y"
t send-keys -t w Tab
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Harbor Lofts"
t send-keys -t w -l "03012025"
t send-keys -t w Tab
wait_for "Date 03-01-2025"
# The phase typed, left with Shift-Tab, entered again with Tab and typed over.
t send-keys -t w -l "WIRING"
t send-keys -t w BTab
wait_for "Phase WIRING"
t send-keys -t w Tab
t send-keys -t w -l "PAINT"
t send-keys -t w Enter
wait_for "Phase PAINT  "
t send-keys -t w -l "M10"
t send-keys -t w Enter
wait_for "Rate    10.00 %"
t send-keys -t w -l "W1"
t send-keys -t w Enter
wait_for "Carpentry"
# The employee fills the pay rate; the hours typed next are the hours.
t send-keys -t w -l "E1"
t send-keys -t w Enter
wait_for "Ann Lee"
t send-keys -t w -l "8"
t send-keys -t w Enter
wait_for "\$189.20"
wait_for "Pay rate      \$20.00 an hour        Hours worked     8.00"
t send-keys -t w F3
wait_size LABEXP.DB 256
# Offsets: 9 the date (day 16497, 03-01-2025), 116 the phase, 227 the hours
# (8.0 as a single), 255 Invoiced.
[ "$(hex LABEXP.DB 9 2)" = "7140" ] || fail "the saved date: $(hex LABEXP.DB 9 2)"
[ "$(bytes LABEXP.DB 116 7)" = "PAINT  " ] || fail "the saved phase: '$(bytes LABEXP.DB 116 7)'"
[ "$(hex LABEXP.DB 227 4)" = "00000041" ] || fail "the saved hours: $(hex LABEXP.DB 227 4)"
t send-keys -t w Escape
sleep 0.2
wait_gone "Labor Expense Entry"

# The invoice bills the entry with F7 and is saved.
press Down 5
t send-keys -t w Enter
wait_for "F7 Bill"
press Enter 2
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Portland        ME  041011234"
t send-keys -t w F7
wait_for "Labor: Ann Lee, 03-01"
t send-keys -t w F3
wait_for "Invoice no 1002"
wait_byte LABEXP.DB 255 Y
[ "$(bytes LABBILL.DB 0 12)" = "1001      01" ] || fail "LABBILL.DB does not name invoice 1001"
t send-keys -t w Escape
sleep 0.2
wait_gone "F7 Bill"

# The billed entry is shown with its invoice, and a change to it is refused.
press Up 5
t send-keys -t w Enter
wait_for "F8 Next"
cp LABEXP.DB "$work/billed.db"
t send-keys -t w F4
t send-keys -t w -l "1"
t send-keys -t w Enter
wait_for "This entry was billed on invoice 1001"
t send-keys -t w Enter
wait_for "Billed on invoice 1001"
t send-keys -t w -l "N"
t send-keys -t w F3
wait_for "This entry was billed on invoice 1001"
t send-keys -t w Enter
cmp -s LABEXP.DB "$work/billed.db" || fail "the billed entry was saved changed"
t send-keys -t w F2
wait_for "Save changes?"
t send-keys -t w -l "N"
wait_gone "Billed on invoice 1001"
t send-keys -t w Escape
sleep 0.2
wait_gone "F8 Next"

# The invoice voided: kept, listed as void, its entry given back.
cp INVOI.DB "$work/invoice.db"
press Down 5
t send-keys -t w Enter
wait_for "F7 Bill"
t send-keys -t w F4
t send-keys -t w -l "1"
t send-keys -t w Enter
wait_for "Labor: Ann Lee, 03-01"
t send-keys -t w F12
wait_for "Void invoice 1001?"
t send-keys -t w -l "Y"
wait_for " VOID "
wait_size VOIDED.DB 24
[ "$(bytes VOIDED.DB 0 8)" = "INVOI   " ] || fail "VOIDED.DB names another form"
[ "$(hex VOIDED.DB 8 4)" = "01000000" ] || fail "VOIDED.DB names record $(hex VOIDED.DB 8 4)"
[ "$(bytes VOIDED.DB 12 10)" = "1001      " ] || fail "VOIDED.DB names number '$(bytes VOIDED.DB 12 10)'"
cmp -s INVOI.DB "$work/invoice.db" || fail "the voided invoice changed"
wait_byte LABEXP.DB 255 N
[ "$(bytes LABBILL.DB 0 12)" = "            " ] || fail "LABBILL.DB still names the voided invoice"
t send-keys -t w Escape
sleep 0.2
wait_gone "F7 Bill"

# The entry, billed no more, is deleted.
press Up 5
t send-keys -t w Enter
wait_for "F8 Next"
wait_for "F12 Delete"
t send-keys -t w F4
t send-keys -t w -l "1"
t send-keys -t w Enter
wait_for "Ann Lee"
t send-keys -t w F12
wait_for "Delete labor entry"
t send-keys -t w -l "Y"
wait_size LABEXP.DB 0
wait_for "New record"
t send-keys -t w Escape
sleep 0.2
wait_gone "F8 Next"
echo "ok ($term)"
