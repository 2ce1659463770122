#!/bin/sh
# Runs the built program in an 80 x 25 tmux session and bills a day's work
# from the keyboard: a billable labor entry for a job, F8 that saves it and
# starts the next one with the job, date, phase and codes already there, a
# second entry typed in only its employee and hours, then an invoice for the
# customer whose F7 puts both entries on one labor line with their cost, and
# whose save marks both entries invoiced and keeps which invoice billed them;
# the billed entry, shown again on the labor screen, names its invoice in a
# message and in its frame, and a change typed over it is not saved.
#   job_billing_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test bill

fail_details() {
  echo "---- LABEXP.DB invoiced bytes ----"
  [ -f "$data/LABEXP.DB" ] && { bytes "$data/LABEXP.DB" 255 1; bytes "$data/LABEXP.DB" 511 1; echo; }
}

# Whether byte $2 of file $1 is the character $3; waits until it is.
byte_is() { [ "$(bytes "$1" "$2" 1)" = "$3" ]; }
wait_byte() { poll byte_is "$@" || fail "byte $2 of $1 never became '$3'"; }

# The masters the entries look up, and the next invoice number.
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

# The first entry: billable (as a new entry starts), the job, the date, the
# phase and the codes.
wait_for "Billable (Y/N) Y"
t send-keys -t w -l "Y"
t send-keys -t w Tab
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Harbor Lofts"
t send-keys -t w -l "120126"
t send-keys -t w Tab
t send-keys -t w -l "P2"
t send-keys -t w Enter
t send-keys -t w -l "M10"
t send-keys -t w Enter
wait_for "Rate    10.00 %"
t send-keys -t w -l "W1"
t send-keys -t w Enter
wait_for "Carpentry"
t send-keys -t w -l "E1"
t send-keys -t w Enter
wait_for "Ann Lee"
t send-keys -t w -l "8"
t send-keys -t w Enter
# 8 x 20.00 = 160.00; comp 12.00; (160 + 12) x 1.10 = 189.20.
wait_for "\$189.20"

# F8: saved, and the next entry already holds the job.
t send-keys -t w F8
wait_size LABEXP.DB 256
wait_gone "Ann Lee"
wait_for "Date 12-01-2026"
wait_for "Harbor Lofts"
wait_for "Carpentry"
wait_for "Phase P2"
t send-keys -t w -l "E1"
t send-keys -t w Enter
wait_for "Ann Lee"
t send-keys -t w -l "2"
t send-keys -t w Enter
# 2 x 20.00 = 40.00; comp 3.00; 43.00 x 1.10 = 47.30.
wait_for "\$47.30"
t send-keys -t w F3
wait_size LABEXP.DB 512
[ "$(bytes LABEXP.DB 256 9)" = "YC100    " ] || fail "the second entry is not the job's"
t send-keys -t w Escape
sleep 0.2
wait_gone "Labor Expense Entry"

# The invoice: the customer, then F7.
press Down 5
t send-keys -t w Enter
wait_for "F7 Bill"
press Enter 2
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Portland        ME  041011234"
t send-keys -t w F7
# Both entries on one line: 10 hours, their cost 189.20 + 47.30.
wait_for "Labor: Ann Lee, 12-01"
wait_for "10.00"
wait_for "\$236.50"
[ "$(bytes LABEXP.DB 255 1)" = "N" ] || [ "$(bytes LABEXP.DB 255 1)" = " " ] || fail "billed before the invoice was saved"
t send-keys -t w F3
wait_for "Invoice no 1002"
wait_byte LABEXP.DB 255 Y
wait_byte LABEXP.DB 511 Y
# A second F7 on the next invoice finds nothing left to bill.
press Enter 2
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Portland        ME  041011234"
t send-keys -t w F7
wait_for "Nothing to bill for this account"
t send-keys -t w Enter
wait_gone "Nothing to bill"
[ "$(bytes LABBILL.DB 0 24)" = "1001      011001      01" ] || fail "LABBILL.DB does not name invoice 1001 and its line"

# Back to the labor screen: the first entry, billed, is shown with its invoice.
t send-keys -t w Escape
wait_for "You have changed this record."
t send-keys -t w -l "N"
wait_gone "Invoice no"
press Up 5
t send-keys -t w Enter
wait_for "Labor Expense Entry"
billed=$(od -An -tx1 LABEXP.DB | tr -d ' \n')
t send-keys -t w F4
wait_for "Code or number"
t send-keys -t w -l "1"
t send-keys -t w Enter
wait_for "This entry was billed on invoice 1001"
wait_for "Billed on invoice 1001 ═╝"
t send-keys -t w Enter
wait_gone "This entry was billed on"
# Billable Y typed over with N, then F3: refused, the file as billed.
t send-keys -t w -l "N"
wait_for "Billable (Y/N) N"
t send-keys -t w F3
wait_for "This entry was billed on invoice 1001"
t send-keys -t w Enter
wait_gone "This entry was billed on"
[ "$(od -An -tx1 LABEXP.DB | tr -d ' \n')" = "$billed" ] || fail "the billed entry was changed on file"
wait_for "Record 1 of 2"
