#!/bin/sh
# Runs the built program on the demo company in an 80 x 25 tmux session and
# works a job by keys: the Jobs screen shows the kitchen job picked with F6,
# its cost to date beside each phase and a bar of block characters for its
# percent complete; a labor entry's F6 on Phase lists the job's phases and
# takes the one picked; and the Job Status report's F9 writes its PDF.
#   jobs_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test jobs

copy_library
(cd "$data" && "$prog" demo >/dev/null)
start_program "WARBLE_DOCUMENTS='$work/docs'"

wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
t send-keys -t w Right
wait_for "│ Company Id.......... │"
t send-keys -t w Up
t send-keys -t w Enter
wait_for "═ Estimate by phase"
t send-keys -t w F6
wait_for "HARPER    The Harper Family"
press Down 2
t send-keys -t w Enter
wait_for "Kitchen remodel"
# Cost to date of the demolition: labor and workman's comp, no markup
# (423.82), and the dumpster's vendor bill (375.00).
wait_for "\$2,000.00     798.82"
# The receipts stand whole at the end of the cost line, however long it is.
wait_for "Billed 1,952.50  Received 1,500.00"
# 4,098.01 of the revised 12,800.00: labor, material and the vendor bills.
wait_for "Complete ██████░░░░░░░░░░░░░░ 32.0 %"
t send-keys -t w Escape
wait_for "│ Company Id.......... │"

# A labor entry of the same job: F6 on Phase lists the job's phases.
press Right 2
wait_for "│ Inventory Products │"
t send-keys -t w Down
t send-keys -t w Enter
wait_for "Billable (Y/N) Y"
t send-keys -t w Tab
t send-keys -t w -l "HARPER"
t send-keys -t w Enter
wait_for "The Harper Family"
t send-keys -t w Enter
t send-keys -t w F6
wait_for "║ DRYWL    Drywall         ║"
press Down 2
t send-keys -t w Enter
wait_for "Phase DRYWL"
t send-keys -t w -l "STD"
t send-keys -t w Enter
wait_for "Rate    15.00 %"
t send-keys -t w Escape
wait_for "[ Yes - Y ]"
t send-keys -t w -l "N"
wait_for "│ Inventory Products │"

# The Job Status report of every Active job as a PDF (three up from the
# top: the Payables and 1099 Summary items follow it).
press Right 2
wait_for "│ Customer Listing │"
press Up 3
t send-keys -t w Enter
wait_for "Job (customer account)"
t send-keys -t w F9
wait_for "JOBSTATUS-ACTIVE-"
pdf=$(ls "$work"/docs/JOBSTATUS-ACTIVE-*.pdf)
pdftotext "$pdf" - | grep -qF "Job HARPER" || fail "the PDF lacks the kitchen job"
pdftotext "$pdf" - | grep -qF "Under-billed" || fail "the PDF lacks the over- or under-billing"
echo "PASS ($term)"
