#!/bin/sh
# A job worked from bid to status report by keys on a real 80 x 25
# terminal: a job of twelve phases typed on the Jobs screen (its estimate
# scrolls past the tenth line) and its proposal written with F9 while it is a
# bid; the job marked Active; a labor entry whose phase is picked with F6
# from the job's phases (one past the tenth line); the job shown again with
# that cost to date beside the phase; a change order approved and written as
# a PDF; and the Job Status report of the job written with F9. Each PDF is
# read back for what it must say.
#   job_costing_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test job-costing

copy_library
write_job_masters
start_program "WARBLE_DOCUMENTS='$work/docs'"

# Types text into the field and leaves it with Enter.
field() {
  if [ -n "$1" ]; then t send-keys -t w -l "$1"; fi
  t send-keys -t w Enter
}

wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
t send-keys -t w Right
wait_for "│ Company Id.......... │"
t send-keys -t w Up
t send-keys -t w Enter
wait_for "═ Estimate by phase"

# The job: a bid for Harbor Lofts, twelve phases of 1,000.00 each.
field C100
wait_for "Harbor Lofts"
wait_for "Status Bid"
for text in "" "" "" "Loft conversion, twelve phases" "" "" 12000 10; do field "$text"; done
k=1
while [ $k -le 12 ]; do
  # From line 11 on, the window has scrolled and the cursor stands on the
  # last line's scheduled value: back to its phase.
  if [ $k -gt 10 ]; then press BTab 5; fi
  for text in "P$k" "Phase $k" "$((40 * k))" "$((20 * k))" ""; do field "$text"; done
  t send-keys -t w -l 1000
  t send-keys -t w Down
  if [ $k -lt 10 ]; then press BTab 5; fi
  k=$((k + 1))
done
wait_for "Lines 4-13 of 13"
wait_for "P12     Phase 12"
t send-keys -t w F3
wait_for "New record"

# The bid shown again and its proposal written with F9.
t send-keys -t w F4
wait_for "Retrieve a record"
field 1
wait_for "Loft conversion, twelve phases"
t send-keys -t w F9
wait_for "PROPOSAL-C100.pdf"
t send-keys -t w Enter
pdftotext "$work/docs/PROPOSAL-C100.pdf" - > "$work/proposal.txt"
for want in "PROPOSAL" "Harbor Lofts" "P1" "P11" "Phase 12" "\$12,000.00"; do
  grep -qF -- "$want" "$work/proposal.txt" || fail "the proposal lacks $want"
done

# Accepted: typing A over the status makes the job Active.
t send-keys -t w Tab
t send-keys -t w -l A
t send-keys -t w Enter
wait_for "Status Active"
t send-keys -t w F3
wait_for "New record"
t send-keys -t w Escape
wait_for "│ Company Id.......... │"

# A labor entry of the job: F6 on Phase lists every phase, P11 taken.
press Right 2
wait_for "│ Inventory Products │"
t send-keys -t w Down
t send-keys -t w Enter
wait_for "Billable (Y/N) Y"
t send-keys -t w Tab
field C100
wait_for "Harbor Lofts"
t send-keys -t w Enter
t send-keys -t w F6
wait_for "║ P12      Phase 12 ║"
t send-keys -t w -l P11
wait_for "║ P11      Phase 11 ║"
t send-keys -t w Enter
wait_for "Phase P11"
for text in M10 W1 E1; do field "$text"; done
wait_for "Ann Lee"
field 8
t send-keys -t w F3
wait_for "New record"
t send-keys -t w Escape
wait_for "│ Inventory Products │"

# The job again: 8 h at 20.00 and 7.5 % workman's comp is 172.00 of cost to
# date beside P11 once the window is paged down.
press Left 2
wait_for "│ Company Id.......... │"
t send-keys -t w Up
t send-keys -t w Enter
wait_for "═ Estimate by phase"
t send-keys -t w F4
wait_for "Retrieve a record"
field 1
wait_for "Loft conversion, twelve phases"
t send-keys -t w C-NPage
wait_for "P11     Phase 11            \$440.00   \$220.00           \$1,000.00     172.00"
wait_for "Cost 172.00 (0.00 on no phase above)"
t send-keys -t w Escape
wait_for "│ Company Id.......... │"

# A change order approved: 800.00 more on P11; F9 saves it and writes it.
press Right 2
wait_for "│ Inventory Products │"
press Down 7
t send-keys -t w Enter
wait_for "═ Estimate change by phase"
for text in "" "" A C100 "Skylight over the stair" 800 P11 Skylight 300 200 "" 800; do
  field "$text"
done
wait_for "Status Approved"
t send-keys -t w F9
wait_for "CHANGEORDER-"
t send-keys -t w Enter
t send-keys -t w Escape
wait_for "│ Inventory Products │"
co=$(ls "$work"/docs/CHANGEORDER-*.pdf)
pdftotext "$co" - > "$work/change.txt"
for want in "CHANGE ORDER" "Skylight over the stair" "12,000.00" "12,800.00"; do
  grep -qF -- "$want" "$work/change.txt" || fail "the change order lacks $want"
done

# The Job Status report of the job as a PDF.
press Right 2
wait_for "│ Customer Listing │"
press Up 3
t send-keys -t w Enter
wait_for "Job (customer account)"
t send-keys -t w -l C100
wait_for "Job (customer account)   C100"
t send-keys -t w F9
wait_for "JOBSTATUS-C100-"
pdf=$(ls "$work"/docs/JOBSTATUS-C100-*.pdf)
pdftotext -layout "$pdf" - > "$work/status.txt"
for want in "Job C100" "P11" "P12" "172.00" "Under-billed"; do
  grep -qF -- "$want" "$work/status.txt" || fail "the Job Status PDF lacks $want"
done
if [ -n "${WARBLE_KEEP_PDFS:-}" ]; then cp "$work"/docs/*.pdf "$WARBLE_KEEP_PDFS"/; fi
echo "PASS ($term)"
