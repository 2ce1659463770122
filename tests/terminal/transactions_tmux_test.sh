#!/bin/sh
# Runs the built program in an 80 x 25 tmux session on a data directory that
# holds a customer, a markup code, a workman's compensation code, an employee
# and two products, and enters transactions with the keyboard on a real
# terminal: a labor expense entry whose names, rates and cost come up on the
# screen and are saved, then an invoice of two product lines whose amounts
# and total come up on the screen and are saved with their number.
#   transactions_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test trans

# The masters the entries look up, then two products laid out byte for byte
# (zero6 comes with write_job_masters). Doubles are little-endian IEEE 754:
# 4.5 = 40 12 00.., 12.0 = 40 28 00.., 2.0 = 40 00 00...
write_job_masters
cd "$data"
{
  printf '%-8s%-30s%-62s' P1 "Oak board 1x6" ""; printf "$zero6"'\022\100'
  printf '  '; printf "$zero6"'\000\100'; printf '%-28s' ""
  printf '%-8s%-30s%-62s' NAILS "Box of nails" ""; printf "$zero6"'\050\100'
  printf '  '; printf "$zero6"'\000\100'; printf '%-28s' ""
} > PRODUCT.DB
printf '\001\000\000\000%-8s\002\000\000\000%-8s' P1 NAILS > PRODUCT.NDX
printf '%-10s' 1000 > INVOINO.DB
[ "$(wc -c < WBCUST.DB)" -eq 134 ] || fail "customer record not 134 bytes"
[ "$(wc -c < EMPLOYE.DB)" -eq 234 ] || fail "employee record not 234 bytes"
[ "$(wc -c < PRODUCT.DB)" -eq 292 ] || fail "product records not 146 bytes"

start_program

wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
press Right 3
wait_for "│ Inventory Products │"
t send-keys -t w Down
t send-keys -t w Enter
wait_for "Labor Expense Entry"

# The labor entry: account, date and phase passed over, the codes typed.
t send-keys -t w Enter
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Harbor Lofts"
wait_for "(207) 555-0100"
wait_for "04101-1234"
press Enter 2
t send-keys -t w -l "M10"
t send-keys -t w Enter
wait_for "Rate    10.00 %"
t send-keys -t w -l "W1"
t send-keys -t w Enter
wait_for "Carpentry"
wait_for "Rate     7.50 %"
t send-keys -t w -l "E1"
t send-keys -t w Enter
wait_for "Ann Lee"
wait_for "\$20.00"
t send-keys -t w -l "8"
t send-keys -t w Enter
# 8 x 20.00 = 160.00; comp 12.00; (160 + 12) x 1.10 = 189.20.
wait_for "\$160.00"
wait_for "\$12.00"
wait_for "\$189.20"
t send-keys -t w F3
wait_gone "Harbor Lofts"
wait_size LABEXP.DB 256
[ "$(bytes LABEXP.DB 1 8)" = "C100    " ] || fail "the saved entry's account"
[ "$(bytes LABEXP.DB 187 7)" = "Ann Lee" ] || fail "the saved entry's employee"
t send-keys -t w Escape
sleep 0.2
wait_for "│ Labor Expense..... │"
wait_gone "Labor Expense Entry"

# The invoice: number 1001, the customer, two product lines.
press Down 5
t send-keys -t w Enter
wait_for "Invoice no 1001"
press Enter 2
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Portland        ME  041011234"
press Enter 14
t send-keys -t w -l "P1"
t send-keys -t w Enter
wait_for "Oak board 1x6"
t send-keys -t w Enter
t send-keys -t w -l "10"
press Enter 2
t send-keys -t w -l "NAILS"
t send-keys -t w Enter
wait_for "Box of nails"
t send-keys -t w Enter
t send-keys -t w -l "2"
t send-keys -t w Enter
# 10 x 4.50 and 2 x 12.00; the total below them.
wait_for "\$45.00"
wait_for "\$24.00"
wait_for "\$69.00"
t send-keys -t w F3
wait_for "Invoice no 1002"
wait_size INVOI.DB 799
[ "$(bytes INVOI.DB 0 10)" = "1001      " ] || fail "the saved invoice's number"
[ "$(bytes INVOI.NDX 4 18)" = "1001      C100    " ] || fail "the invoice index entry"
t send-keys -t w Escape
sleep 0.2
wait_for "│ Invoices.......... │"
[ "$(cat INVOINO.DB)" = "1001      " ] || fail "the last issued invoice number"
echo "ok ($term)"
