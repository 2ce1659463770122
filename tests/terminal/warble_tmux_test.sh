#!/bin/sh
# Runs the built program in an 80 x 25 tmux session in an empty data
# directory and proves the shell of the application on a real terminal: every
# menu opened with the keyboard and one with a mouse click, a help box, the
# shell item (its notice alone on the bottom row of a cleared screen, EXIT
# bringing the menu back unchanged), a backup that fails and waits for Enter,
# a backup and a restore that bring the data files back byte for byte and
# keep their result up until Enter, each
# outside command on a cleared screen, and Quit leaving only the title line.
#   warble_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test app
backup=$work/backup

# Rows 1-22 of the screen (row 23 holds the running clock). Text only: the
# redrawn box gives the blanks beside unhighlighted items the frame's
# foreground, which no one can see on their cyan background.
menu_rows() { t capture-pane -p -t w | head -n 22; }

# Waits until rows 1-22 stop changing (two looks 50 ms apart agree).
settle() {
  tries=0
  last=$(menu_rows)
  while [ $tries -lt 200 ]; do
    sleep 0.05
    now=$(menu_rows)
    [ "$now" = "$last" ] && return 0
    last=$now
    tries=$((tries + 1))
  done
  fail "the screen never settled"
}

# The pane outlives the program (its exit status goes to a file), so what the
# program leaves on the terminal at Quit is what the pane shows: tmux's own
# line for a dead pane would scroll the top row away.
start_session "$(program_line SHELL=/bin/sh "WARBLE_BACKUP='$backup'"); echo \$? > '$work/status'; exec sleep 600"

wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"

# Every menu by the keyboard, round to menu 0 again.
t send-keys -t w Right
wait_for "│ Company Id.......... │"
t send-keys -t w Right
wait_for "│ Products................ │"
t send-keys -t w Right
wait_for "│ Inventory Products │"
t send-keys -t w Right
wait_for "│ Invoice Number...... │"
t send-keys -t w Right
wait_for "│ Customer Listing │"
t send-keys -t w Right
wait_gone "Customer Listing"

# A mouse click on "Edit Menu" opens it. A hand leaves a moment between the
# press and the release; without it both would arrive in one read.
t send-keys -t w -l "$(printf '\033[<0;25;1M')"
sleep 0.1
t send-keys -t w -l "$(printf '\033[<0;25;1m')"
wait_for "│ Products................ │"

# F1 shows the highlighted item's help; a key closes it.
t send-keys -t w F1
wait_for "This Will Go To The Product Entry Screen Enter Your Products"
t send-keys -t w x
wait_gone "This Will Go To The Product Entry Screen"

# The shell: the notice, then EXIT brings the menu back as it was.
t send-keys -t w Left
wait_for "│ Company Id.......... │"
t send-keys -t w S
settle
before=$(menu_rows)
t send-keys -t w Enter
wait_for "Type EXIT to Return to Program."
wait_gone "File Maintenance"
# The notice stands alone on the bottom row of a cleared screen, green on
# black; the shell's prompt starts at the top.
screen=$(t capture-pane -p -t w)
[ "$(printf '%s\n' "$screen" | sed -n 25p | sed 's/ *$//')" = "Type EXIT to Return to Program." ] ||
  fail "the shell's notice is not on row 25"
[ -z "$(printf '%s\n' "$screen" | sed -n 2,24p | tr -d ' \n')" ] ||
  fail "the shell did not start on a cleared screen"
# The colour sequences tmux writes before the notice (Esc taken out) must
# set foreground 32 (green) and background 40 (black).
sgr=$(t capture-pane -e -p -t w | sed -n 25p | tr -d '\033')
sgr=${sgr%%Type EXIT*}
printf '%s\n' "$sgr" | grep -qE '[[;]32[;m]' && printf '%s\n' "$sgr" | grep -qE '[[;]40[;m]' ||
  fail "the shell's notice is not green on black (colours '$sgr')"
t send-keys -t w -l "EXIT"
t send-keys -t w Enter
wait_for "│ Shell To Dos........ │"
settle
after=$(menu_rows)
[ "$before" = "$after" ] || fail "the menu did not come back unchanged after the shell"

# A backup of an empty data directory fails, says why and waits for Enter.
t send-keys -t w B
t send-keys -t w Enter
wait_for "no data files"
wait_for "[exit status 1] Press Enter to return to Warble Ledger."
sleep 0.3
t capture-pane -p -t w | grep -qF "File Maintenance" && fail "the failure did not wait for Enter"
t send-keys -t w Enter
wait_for "│ Backup Data Files... │"

# Data files, a backup of them, damage, and a restore.
printf 'ACME\000\001\377' > "$data/WBCUST.DB"
printf 'index' > "$data/wbcust.ndx"
printf '\020\047\000\000' > "$data/INVOINO.DB"
mkdir -p "$work/orig"
cp "$data"/* "$work/orig/"
t send-keys -t w Enter
# A backup that worked keeps its result line up until Enter.
wait_for "Backed up 3 data files into"
wait_for "Press Enter to return to Warble Ledger."
t capture-pane -p -t w | grep -qF "File Maintenance" && fail "the backup did not wait for Enter"
t send-keys -t w Enter
wait_for "│ Backup Data Files... │"
set -- "$backup"/*
[ $# -eq 1 ] && [ -d "$1" ] || fail "no backup folder under $backup"
for f in WBCUST.DB wbcust.ndx INVOINO.DB; do
  cmp -s "$work/orig/$f" "$1/$f" || fail "backup of $f differs"
done
printf 'damaged' > "$data/WBCUST.DB"
printf 'x' > "$data/INVOINO.DB"
t send-keys -t w R
t send-keys -t w Enter
wait_for "Restore which backup"
# The restore starts on a cleared screen: nothing of the failed backup or the
# shell before it is left above its list.
t capture-pane -p -t w | grep -qF "Backup failed" && fail "the restore screen still shows the failed backup"
t capture-pane -p -t w | grep -qF "Type EXIT" && fail "the restore screen still shows the shell's notice"
t capture-pane -p -t w | head -n 1 | grep -q "^Backups in " || fail "the restore's list does not start at the top"
t send-keys -t w -l "1"
t send-keys -t w Enter
wait_for "(Y/N)?"
t send-keys -t w -l "y"
t send-keys -t w Enter
wait_for "Restored 3 data files from "
wait_for "Press Enter to return to Warble Ledger."
t capture-pane -p -t w | grep -qF "File Maintenance" && fail "the restore did not wait for Enter"
t send-keys -t w Enter
wait_for "│ Restore Data Files.. │"
for f in WBCUST.DB wbcust.ndx INVOINO.DB; do
  cmp -s "$work/orig/$f" "$data/$f" || fail "$f did not come back byte for byte"
done

# Quit: the title line is what stays.
t send-keys -t w Q
t send-keys -t w Enter
wait_for "Warble Ledger"
poll file_written "$work/status" || fail "the program did not end"
[ "$(cat "$work/status")" = 0 ] || fail "the program ended with status $(cat "$work/status")"
# Only the title line is left, on the top row.
screen=$(t capture-pane -p -t w)
[ "$(printf '%s\n' "$screen" | head -n 1 | sed 's/ *$//')" = "Warble Ledger" ] ||
  fail "the title is not on the top row after Quit"
[ -z "$(printf '%s\n' "$screen" | sed 1d | tr -d ' \n')" ] ||
  fail "more than the title is left after Quit"
echo "ok ($term)"
