#!/bin/sh
# Runs the built program in an 80 x 25 tmux session and kills it in the
# middle of three saves typed at the keyboard: an invoice whose F7 billed a
# labor entry and that sells a product, a receipt that pays an invoice off,
# and inventory received. WARBLE_CUT_SAVE_AT_WRITE makes the program kill
# itself (SIGKILL, as kill -9) at that write of its save, through the file
# layer's fault hook. Each time the journal is left on disk with some files
# written and some not; the program started again rolls the save back before
# anything is read, so every file is as before the save, and the error log
# says so (80).
#   cut_save_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test cut

fail_details() {
  echo "---- files ----"
  ls -l "$data"
}

# The masters, a billable labor entry of C100 (E1, 8 hours, 160.00), the
# product NAILS (30 on hand at 7.00), the vendor V1 and invoice 1001 of C100
# for 375.25, not paid; each master with its key index.
write_job_masters
copy_library
cd "$data"
printf 'YC100    \000\102%-168s%-8s%-32s%-8s\000\000\000\101%-16s\000\000\000\000\000\000\144\100N' \
  "" E1 "Ann Lee" "" "" > LABEXP.DB
{
  printf '%-8s%-30s%-62s' NAILS "Box of nails" ""
  printf '\000\000\000\000\000\000\050\100  \000\000\000\000\000\000\034\100%-16s' ""
  printf '\036\000\000\000\000\000\000\000\000\100\152\100'
} > PRODUCT.DB
printf '\001\000\000\000%-8s' NAILS > PRODUCT.NDX
printf '%-8s%-33s%-30s%-30s%-14s%-2s%-9s%-79s' V1 "Pine Tree Lumber" "400 Mill Road" "Dock 3" \
  Bangor ME 044011111 "" > VENDOR.DB
printf '\001\000\000\000%-8s' V1 > VENDOR.NDX
printf '%-10s\144\000%-8s%-770s\000\000\000\000\000\164\167\100N' 1001 C100 "" > INVOI.DB
printf '\001\000\000\000%-10s%-8s' 1001 C100 > INVOI.NDX
printf '%-10s' 1000 > INVOINO.DB
mkdir ../before
cp -p ./*.DB ./*.NDX ../before/

# Whether every data and index file of the directory is as it was before
# (a file the save would have made is missing or empty).
as_before() {
  for f in ./*.DB ./*.NDX; do
    name=${f#./}
    [ "$name" = ERCODE.DB ] && continue
    if [ -f "../before/$name" ]; then
      cmp -s "$f" "../before/$name" || return 1
    else
      [ ! -s "$f" ] || return 1
    fi
  done
}

# The journal holds a save that was never committed (its header is there).
journal_open() { [ "$(bytes WARBLE.JNL 0 8)" = WBJOURNL ]; }

# Runs the program (arguments as for start_program) in the test's window,
# starting the session the first time and the ended pane again afterwards.
run_program() {
  if t has-session -t w 2>/dev/null; then
    t respawn-pane -k -t w "$(program_line "$@")"
  else
    start_program "$@"
  fi
}

# Starts the program cut at write $1 of its next save and opens item $2 of
# the Transactions menu.
start_cut() {
  run_program "WARBLE_CUT_SAVE_AT_WRITE=$1"
  wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
  press Right 3
  wait_for "│ Inventory Products │"
  press Down $(($2 - 1))
  t send-keys -t w Enter
}

# After the kill: the journal is there and the files are half written; the
# program started again rolls the save back and logs it.
restart_rolls_back() {
  wait_dead
  journal_open || fail "$1: no journal was left"
  as_before && fail "$1: the cut save had written nothing"
  run_program
  wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
  as_before || fail "$1: the files are not as before the save after the restart"
  journal_open && fail "$1: the journal is still open"
  [ "$(bytes ERCODE.DB $((25 * $2 + 22)) 3)" = " 80" ] || fail "$1: the error log does not say 80"
}

# The invoice: C100, NAILS x 4 on line 1, F7 bills the labor entry, F3 is
# cut at its 4th write (after the journal, the next number and the invoice).
start_cut 4 7
wait_for "F7 Bill"
press Enter 2
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Portland        ME  041011234"
press Enter 14
t send-keys -t w -l "NAILS"
t send-keys -t w Enter
wait_for "Box of nails"
t send-keys -t w Enter
t send-keys -t w -l "4"
t send-keys -t w Enter
t send-keys -t w F7
wait_for "Labor: Ann Lee"
t send-keys -t w F3
restart_rolls_back invoice 0

# The receipt of 375.25 applied to invoice 1001 in full, cut at its 3rd write.
start_cut 3 4
press Enter 2
t send-keys -t w -l "C100"
t send-keys -t w Enter
wait_for "Harbor Lofts"
t send-keys -t w Enter
t send-keys -t w -l "375.25"
t send-keys -t w Enter
wait_for "1001"
press Enter 2
t send-keys -t w -l "375.25"
t send-keys -t w Enter
t send-keys -t w F3
restart_rolls_back receipt 1

# 200 boxes of NAILS received from V1, cut at the 3rd write.
start_cut 3 1
press Enter 2
t send-keys -t w -l "V1"
t send-keys -t w Enter
wait_for "Pine Tree Lumber"
press Enter 6
t send-keys -t w -l "NAILS"
t send-keys -t w Enter
wait_for "Box of nails"
t send-keys -t w Enter
t send-keys -t w -l "200"
t send-keys -t w Enter
t send-keys -t w F3
restart_rolls_back inventory 2
echo "PASS ($term): invoice, receipt and inventory saves killed mid-way are rolled back"
