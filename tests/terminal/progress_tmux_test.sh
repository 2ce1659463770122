#!/bin/sh
# Runs the built program on the demo company in an 80 x 25 tmux session and
# bills a contract job by progress, every step by keys: a new customer and
# its job of three phases at 10 % retainage; the first application for
# payment (an amount, a percent and stored materials) written as a PDF
# without the notary's block; a receipt paying its invoice; an approved
# change order bringing a fourth phase; the second application, completing
# every line, as a PDF with the notary's block; the statement, which shows
# the retainage held apart from the balance due; the job marked done and
# its retainage billed with F7. After each statement the hledger journal
# exported beside the running program must pass check --strict, and the
# customer's receivable and retainage receivable must be the statement's
# balance due and retainage held. Last, the demo library's application of
# eleven lines is paged through with Ctrl-PgDn and Ctrl-PgUp.
#   progress_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test progress

out=$work/printed.txt
docs=$work/docs
fail_details() {
  [ -f "$out" ] && { echo "---- printed ----"; tr -d '\033\r\f' < "$out" | tail -40; }
  return 0
}

# Types text (if any) into the field the cursor is on and leaves it with Enter.
field() {
  if [ -n "$1" ]; then t send-keys -t w -l "$1"; fi
  t send-keys -t w Enter
}
# Whether file $1 holds the fixed string $2; waits until it does.
file_has() { [ -f "$1" ] && grep -qF -- "$2" "$1"; }
wait_file() { poll file_has "$1" "$2" || fail "$1 never held '$2'"; }

# The amount of the statement's "Balance Due" line, as hledger writes it.
statement_due() {
  tr -d '\r' < "$out" | sed -n 's/.*Balance Due ----->  *\$*\([-0-9,.]*\).*/\1/p' | tail -1 |
    tr -d ','
}
# The balance of one hledger account in the exported journal ("0" for none).
ledger() {
  hledger -f "$work/books.journal" balance -N -O csv --flat "^$1\$" |
    sed -n 's/^"[^"]*","\$*\([-0-9.]*\)"$/\1/p'
}
# Exports the journal beside the running program and checks it against the
# statement just printed: what the customer owes and what it holds back.
check_journal() {
  (cd "$data" && "$prog" export journal "$work/books.journal" >/dev/null) ||
    fail "the journal was not exported"
  hledger -f "$work/books.journal" check --strict >/dev/null 2>&1 ||
    fail "hledger check --strict: $(hledger -f "$work/books.journal" check --strict 2>&1)"
  due=$(statement_due)
  [ -n "$due" ] || fail "no balance due on the statement"
  [ "$(ledger assets:receivable:TOWNHALL)" = "$due" ] ||
    fail "receivable $(ledger assets:receivable:TOWNHALL), the statement's due $due"
  held=$(ledger assets:receivable:retainage:TOWNHALL)
  [ "${held:-0}" = "$1" ] || fail "retainage receivable ${held:-none}, the statement's $1"
}
# Prints the customer's statement (Reports, from its pulldown's top).
print_statement() {
  : > "$out"
  press Down 7
  t send-keys -t w Enter
  wait_for "Customer Statement"
  t send-keys -t w -l "TOWNHALL"
  t send-keys -t w F10
  wait_for "[ Yes - Y ]"
  t send-keys -t w -l "Y"
  wait_file "$out" "Balance Due"
  wait_for "│ Customer Listing │"
}

# Opens Progress Billing, nine below the top of the Transactions pulldown.
open_progress_billing() {
  press Down 9
  t send-keys -t w Enter
  wait_for "═ Schedule of values"
}

today=$(date +%m%d%Y)
copy_library
(cd "$data" && "$prog" demo >/dev/null)
start_program "WARBLE_DOCUMENTS='$docs'" "WARBLE_PRINTER='$out'"
wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"

# The customer, on the Edit menu's Customers.
t send-keys -t w Right
wait_for "│ Company Id.......... │"
t send-keys -t w Right
wait_for "│ Products................ │"
t send-keys -t w Down
t send-keys -t w Enter
wait_for "Kind (R/C)"
field C
field TOWNHALL
field "$today"
field "Chatham Town Hall"
field "116 E Mulberry St"
field Chatham
field IL
field 62629
field 2175550190
press Enter 2
field 20000
wait_for "Credit limit   \$20,000.00"
t send-keys -t w F3
wait_file "$data/WBCUST.DB" "Chatham Town Hall"
t send-keys -t w Escape
wait_for "│ Products................ │"

# Its job: three phases adding up to the contract, 10 % retainage.
t send-keys -t w Left
wait_for "│ Company Id.......... │"
press Down 5
t send-keys -t w Enter
wait_for "═ Estimate by phase"
field TOWNHALL
wait_for "116 E Mulberry St"
field Active
press Enter 2
field "Roof, windows and painting of the old town hall"
press Enter 2
field 40000
field 10
for phase in "ROOF Roof 8000 9000 900 24000" "WINDW Windows 3000 5000 500 11000" \
  "PAINT Painting 2500 1000 0 5000"; do
  for value in $phase; do field "$value"; done
done
wait_for "Contract to date 40,000.00"
t send-keys -t w F3
wait_file "$data/JOBS.DB" "Roof, windows and painting"
t send-keys -t w Escape
wait_for "│ Company Id.......... │"

# The first application: the roof half done, the windows to 20 % with
# 3,000.00 of windows stored on site. 17,200.00 less 10 % is 15,480.00.
press Right 2
wait_for "│ Inventory Products │"
open_progress_billing
field TOWNHALL
wait_for "║ROOF    \$24,000.00      \$0.00      \$0.00   0.0"
field 01312027
press Enter 3
field 12000
press Enter 3
field 20
field 3000
wait_for "║WINDW   \$11,000.00      \$0.00  \$2,200.00  47.3 \$3,000.00  \$5,200.00  \$5,800.00║"
wait_for "8 Payment due   \$15,480.00"
# F9 saves it and asks about the notary: Enter leaves the block off.
t send-keys -t w F9
wait_for "[ Notary - N ]"
t send-keys -t w Enter
wait_for "APPLICATION-TOWNHALL-1.pdf"
t send-keys -t w Enter
wait_file "$data/PROGBILL.DB" "TOWNHALL"
pdftotext -layout "$docs/APPLICATION-TOWNHALL-1.pdf" "$work/app1.txt"
grep -qF "8. Current payment due (line 6 - 7)" "$work/app1.txt" || fail "application 1's summary"
grep -qF '$15,480.00' "$work/app1.txt" || fail "application 1's payment due"
grep -qF "Notary public" "$work/app1.txt" && fail "application 1 has a notary's block"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# The town pays the first application's invoice (1008) in full. (Left with
# Esc, a pulldown keeps the item chosen last: Receipts is six above.)
press Up 6
t send-keys -t w Enter
wait_for "═ The customer's invoices"
t send-keys -t w Enter
field "$today"
field TOWNHALL
wait_for "Chatham Town Hall"
t send-keys -t w Enter
field 15480
wait_for "║ 1008  "
field 4471
field CHK
field 15480
wait_for "Applied to invoices    \$15,480.00"
t send-keys -t w F3
wait_file "$data/CUSTREC.DB" "4471"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# An approved change order: gutters, a phase of its own, 6,000.00.
press Down 4
t send-keys -t w Enter
wait_for "═ Estimate change by phase"
press Enter 2
field Approved
field TOWNHALL
wait_for "Chatham Town Hall"
field "New copper gutters and downspouts"
field 6000
for value in GUTTR Gutters 2000 1500 "" 6000; do field "$value"; done
wait_for "║ Totals                   \$2,000.00 \$1,500.00           \$6,000.00"
t send-keys -t w F3
wait_file "$data/CHGORD.DB" "New copper gutters"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# The second application completes every line, the gutters by percent:
# 46,000.00 less 10 % is 41,400.00, less the 15,480.00 of the first.
press Down 2
t send-keys -t w Enter
wait_for "═ Schedule of values"
field TOWNHALL
wait_for "║GUTTR    \$6,000.00      \$0.00      \$0.00   0.0"
wait_for "2 Change orders  \$6,000.00"
field 02282027
press Enter 3
t send-keys -t w Enter
field 100
t send-keys -t w Enter
field 8800
t send-keys -t w Enter
field 0
t send-keys -t w Enter
field 100
t send-keys -t w Enter
t send-keys -t w Enter
field 100
wait_for "8 Payment due   \$25,920.00"
wait_for "Held now        \$4,600.00"
# This one goes to an owner who wants it sworn: N adds the notary's block.
t send-keys -t w F9
wait_for "[ Notary - N ]"
t send-keys -t w -l "N"
wait_for "APPLICATION-TOWNHALL-2.pdf"
t send-keys -t w Enter
pdftotext -layout "$docs/APPLICATION-TOWNHALL-2.pdf" "$work/app2.txt"
grep -qF "Notary public" "$work/app2.txt" || fail "application 2 lacks the notary's block"
grep -qF '$25,920.00' "$work/app2.txt" || fail "application 2's payment due"
grep -qF "GUTTR" "$work/app2.txt" || fail "application 2's continuation sheet lacks the gutters"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# The statement: the second invoice due, the retainage held apart.
press Right 2
wait_for "│ Customer Listing │"
print_statement
grep -qF "Retainage held: 4,600.00, due on completion" "$out" ||
  fail "the statement does not show the retainage held"
[ "$(statement_due)" = "25920.00" ] || fail "the statement's balance due: $(statement_due)"
check_journal 4600.00

# The job is done: its status changed on the Jobs screen, the job shown by
# F6 and a few letters of its account.
press Left 4
wait_for "│ Company Id.......... │"
press Down 5
t send-keys -t w Enter
wait_for "═ Estimate by phase"
t send-keys -t w F6
wait_for "TOWNHALL  Chatham Town Hall"
t send-keys -t w -l "TOWN"
t send-keys -t w Enter
wait_for "Status Active"
t send-keys -t w Enter
field Done
wait_for "Status Done"
t send-keys -t w F3
wait_file "$data/JOBS.DB" "Done"
t send-keys -t w Escape
wait_for "│ Company Id.......... │"

# F7 on Progress Billing bills all the retainage held.
press Right 2
wait_for "│ Inventory Products │"
open_progress_billing
field TOWNHALL
wait_for "Held now        \$4,600.00"
t send-keys -t w F7
wait_for "[ All - A ]"
t send-keys -t w -l "A"
wait_for "Invoice 1010 bills \$4,600.00 of retainage."
t send-keys -t w Enter
wait_for "Held now            \$0.00"
# The third application it leaves on screen bills nothing: not saved.
t send-keys -t w Escape
wait_for "Save the changes before going on?"
t send-keys -t w -l "N"
wait_for "│ Inventory Products │"

# The statement again: both invoices due, nothing held back any more.
press Right 2
wait_for "│ Customer Listing │"
print_statement
grep -qF "Retainage held" "$out" && fail "the statement still shows retainage held"
[ "$(statement_due)" = "30520.00" ] || fail "the statement's balance due: $(statement_due)"
check_journal 0

# The demo library's schedule has eleven lines: its second application,
# shown by F4, goes on to the eleventh with Ctrl-PgDn and back with Ctrl-PgUp.
press Left 2
wait_for "│ Inventory Products │"
open_progress_billing
t send-keys -t w F4
wait_for "Retrieve a record"
field 2
wait_for "Lines 1-10 of 11, Ctrl-PgDn/PgUp"
t send-keys -t w C-PageDown
wait_for "║CO00004    \$200.00      \$0.00      \$0.00   0.0"
wait_for "Lines 11-11 of 11, Ctrl-PgDn/PgUp"
t send-keys -t w C-PageUp
wait_for "║REPR     \$5,000.00  \$2,500.00  \$1,500.00  80.0"
echo "PASS ($term)"
