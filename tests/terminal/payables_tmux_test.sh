#!/bin/sh
# Runs the built program on the demo company in an 80 x 25 tmux session and
# follows what is owed from the goods to the payment by keys: goods received
# against purchase order 5002 with F7, a dumpster bill typed on Vendor Bills
# to the Harpers' kitchen, both of the dumpster company's bills paid one by
# one in the payment's bills window (one with a discount), then Payables
# printed and written as a PDF, and the journal's payables checked by hledger.
#   payables_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test payables

copy_library
(cd "$data" && "$prog" demo >/dev/null)
start_program "WARBLE_DOCUMENTS='$work/docs'" "WARBLE_PRINTER='$work/printed.prn'"
today=$(date +%m%d%Y)

# Enter, after typing $1 when it is not empty.
type_enter() {
  if [ -n "$1" ]; then t send-keys -t w -l "$1"; fi
  t send-keys -t w Enter
}

wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
press Right 3
wait_for "│ Inventory Products │"
t send-keys -t w Enter
wait_for "Inventory Received"
wait_for "F7 PO"

# The paint of order 5002 comes in: its vendor and its line from the order.
type_enter RCV-0003
type_enter "$today"
type_enter ""
type_enter 5002
t send-keys -t w F7
wait_for "Vendor PAINTCO"
wait_for "PAINT    Latex paint, gallon                 12          \$24.00     \$288.00"
wait_for "Goods at cost       \$288.00"
type_enter PP-771
type_enter "$today"
t send-keys -t w F3
wait_gone "Vendor PAINTCO"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# A second dumpster for the Harpers' kitchen, owed to Haul-It.
press Down 8
t send-keys -t w Enter
wait_for "Vendor Bills"
wait_for "Billable (Y/N)"
type_enter HAULIT
wait_for "Haul-It Dumpster Rental"
type_enter H-5600
type_enter "$today"
type_enter ""
type_enter 450
type_enter DUMP
type_enter "Second dumpster, kitchen"
type_enter HARPER
wait_for "The Harper Family"
type_enter DEMO
wait_for "= Billed to the job       \$450.00"
t send-keys -t w F3
wait_gone "Haul-It Dumpster Rental"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# Paying Haul-It: its two bills come up oldest due first; the old one paid
# in full, the new one 440.00 with a discount of 10.00.
press Up 4
t send-keys -t w Enter
wait_for "Vendor Payments"
type_enter ""
type_enter "$today"
type_enter HAULIT
wait_for "Bills of this vendor"
wait_for "H-5531"
wait_for "H-5600"
screen_has "    \$375.00       \$0.00      \$0.00      \$0.00  V" || fail "H-5531 is not listed as owing 375.00"
type_enter 375
type_enter ""
type_enter 440
type_enter 10
wait_for "Applied      \$815.00  Discount       \$10.00"
t send-keys -t w F3
wait_for "Pays 2 bills: \$815.00, discounts \$10.00. F7 shows the bills."
wait_for "Invoice amount            \$825.00"
wait_for "Amount paid               \$815.00"
t send-keys -t w F3
wait_gone "Haul-It Dumpster Rental"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# Payables, printed and as a PDF: Haul-It is paid up, the paint is owed.
press Right 2
wait_for "│ Customer Listing │"
press Down 10
t send-keys -t w Enter
wait_for "Aged on (empty: today)"
t send-keys -t w F10
wait_for "[ Yes - Y ]"
t send-keys -t w -l "Y"
poll file_written "$work/printed.prn" || fail "nothing was printed"
printed_has() { tr -d '\r' < "$work/printed.prn" | grep -qE -- "$1"; }
poll printed_has "Total Owed To Vendors ---> +\\\$2,321\\.00" || fail "the printed total owed is not 2,321.00"
printed_has "^PAINTCO .* \\\$288\\.00$" || fail "the paint is not owed on paper"
! printed_has "^HAULIT" || fail "Haul-It is still owed on paper"
wait_for "│ Customer Listing │"
t send-keys -t w Enter
wait_for "Aged on (empty: today)"
t send-keys -t w F9
wait_for "The payables report is written as a PDF:"
pdf=$(ls "$work"/docs/PAYABLES-*.pdf)
pdftotext -layout "$pdf" - > "$work/payables.txt"
grep -qE "^PAINTCO .*\\\$288\\.00$" "$work/payables.txt" || fail "the PDF lacks the paint owed"
grep -qE "Total Owed To Vendors ---> +\\\$2,321\\.00" "$work/payables.txt" || fail "the PDF's total owed is not 2,321.00"
! grep -q "^HAULIT" "$work/payables.txt" || fail "Haul-It is still owed in the PDF"
t send-keys -t w Enter
wait_for "│ Customer Listing │"

# The journal agrees: nothing owed to Haul-It, the paint and the rest as
# the report says.
t kill-server
rm -f "$data/WARBLE.LCK"
(cd "$data" && "$prog" export journal "$work/books.journal" >/dev/null)
hledger -f "$work/books.journal" check --strict || fail "hledger check --strict refused the journal"
hledger -f "$work/books.journal" balance -N --flat liabilities:payable > "$work/payable.txt"
grep -q '\$-288.00  liabilities:payable:PAINTCO' "$work/payable.txt" || fail "the journal does not owe the paint: $(cat "$work/payable.txt")"
! grep -q 'liabilities:payable:HAULIT' "$work/payable.txt" || fail "the journal still owes Haul-It: $(cat "$work/payable.txt")"
echo "PASS ($term)"
