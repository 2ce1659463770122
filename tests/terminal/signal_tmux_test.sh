#!/bin/sh
# Runs the built program in an 80 x 25 tmux session and ends it with SIGTERM,
# SIGINT and SIGHUP in turn. Each time the terminal must be handed back as it
# was (mouse reporting off, cursor shown, normal screen, keypad mode off, the
# line modes as before) and the program must die of the signal it was sent,
# as a shell expects.
#   signal_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test signal

# A tmux format of the pane, e.g. pane_value mouse_sgr_flag.
pane_value() { t display -p -t w "#{$1}"; }

for signal in TERM INT HUP; do
  # A tmux server of its own for each signal: the one killed at the end of the
  # last round may still be shutting down on its socket when the next starts.
  sock="warble-signal-$$-$signal"
  # The program runs in the foreground as the process that noted its id (an
  # inner shell that execs it), and the pane's shell notes the status it ends
  # with and stays, so the pane keeps the terminal state the program left.
  # The line modes are noted before and after.
  rm -f "$work/pid" "$work/status"
  start_session \
    "cd '$data' && stty -g > '$work/modes-before' && sh -c 'echo \$\$ > \"$work/pid\"; exec env TERM=$term LANG=C.UTF-8 LC_ALL= HOME=\"$work\" \"$prog\"'; s=\$?; stty -g > '$work/modes-after'; echo \$s > '$work/status'; exec sleep 600"
  wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
  # A menu open, so the program is in the middle of its work.
  t send-keys -t w Right
  wait_for "│ Company Id.......... │"
  [ "$(pane_value mouse_sgr_flag)" = 1 ] || fail "mouse reporting was never on"
  [ "$(pane_value alternate_on)" = 1 ] || fail "the program did not use the alternate screen"

  kill -s "$signal" "$(cat "$work/pid")"
  poll file_written "$work/status" || fail "SIG$signal did not end the program"
  # A shell reports death by signal n as status 128 + n.
  case "$signal" in
    TERM) expected=143 ;;
    INT) expected=130 ;;
    HUP) expected=129 ;;
  esac
  [ "$(cat "$work/status")" = "$expected" ] ||
    fail "SIG$signal: the program ended with status $(cat "$work/status"), not $expected"
  for flag in mouse_sgr_flag mouse_button_flag mouse_any_flag mouse_standard_flag \
    alternate_on keypad_cursor_flag; do
    [ "$(pane_value $flag)" = 0 ] || fail "SIG$signal left $flag on"
  done
  [ "$(pane_value cursor_flag)" = 1 ] || fail "SIG$signal left the cursor hidden"
  cmp -s "$work/modes-before" "$work/modes-after" ||
    fail "SIG$signal left the line modes changed ($(cat "$work/modes-after"))"
  t kill-server >/dev/null 2>&1 || true
done
echo "ok ($term)"
