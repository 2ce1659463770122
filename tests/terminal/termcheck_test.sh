#!/bin/sh
# Runs warble-termcheck in an 80 x 25 tmux session with the given TERM and
# proves what only a real terminal shows: the frame glyphs and the colours,
# every key of the PC key table arriving as its key string, a mouse click at
# the right cell, the notice of a too-small window, and the screen coming back
# after an outside command.
#   termcheck_test.sh PROGRAM TERM COLOURS [LANG]
# COLOURS: 16, 8, or 0 for none. LANG defaults to C.UTF-8; with C the program
# must switch to a UTF-8 character type itself, or the glyphs would not show.
set -eu
prog=$1
term=$2
colours=$3
lang=${4:-C.UTF-8}

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test termcheck nowork

start_session "env -u LC_ALL -u LC_CTYPE TERM=$term LANG=$lang $prog"
wait_for "Warble Ledger terminal check"

# Glyphs: the frame, the PC glyphs of the control codes, line drawing.
wait_for "╔════"
wait_for "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂"
wait_for "┌─┬┐ ╔═╦╗ ░▒▓█ αßπ∞±√"

# Colours: PC blue background 1 is colour 4 of the terminal; PC red text 4 is
# colour 1; PC yellow 14 is bright colour 3 (bold where only 8 colours exist);
# blink is SGR 5. Without colours, the light-grey status line is reverse video.
if [ "$colours" = 0 ]; then
  wait_for "Colour: no"
  wait_for "[7m" -e
else
  wait_for "Colour: yes"
  wait_for "[44m" -e
  if [ "$colours" = 16 ]; then
    wait_for "[93m" -e
  else
    wait_for "[1m" -e
  fi
  t capture-pane -p -e -t w | grep -q "$(printf '\033')\[31m" || fail "no red foreground"
fi
wait_for "[5m" -e

# Keys: each one sent shows as "KEY n: <key string>".
n=0
key() {  # tmux key name, expected description
  n=$((n + 1))
  t send-keys -t w "$1"
  wait_for "KEY $n: $2"
}
for f in 1 2 3 4 5 6 7 8 9 10; do key "F$f" "0;$((58 + f))"; done
for f in 1 5 10; do
  key "S-F$f" "0;$((83 + f))"
  key "C-F$f" "0;$((93 + f))"
  key "M-F$f" "0;$((103 + f)) alt"
done
key Up "0;72"
key Down "0;80"
key Left "0;75"
key Right "0;77"
key Home "0;71"
key End "0;79"
key PPage "0;73"
key NPage "0;81"
key IC "0;82"
key DC "0;83"
key C-Left "0;115"
key C-Right "0;116"
key C-End "0;117"
key C-NPage "0;118"
key C-Home "0;119"
key C-PPage "0;132"
key BTab "0;15"
key M-q "0;16 alt"
key M-p "0;25 alt"
key M-a "0;30 alt"
key M-l "0;38 alt"
key M-z "0;44 alt"
key M-m "0;50 alt"
key M-x "0;45 alt"
key M-1 "0;120 alt"
key M-9 "0;128 alt"
key M-0 "0;129 alt"
key C-a "1"
key C-c "3"
key C-q "17"
key C-s "19"
key C-z "26"
key BSpace "8"
key Tab "9"
key Enter "13"
key C-j "13"
key Space "32"
key a "97"
# A lone Esc, then (after its delay has passed, since the screen shows it)
# an ordinary key that must not turn into Alt.
key Escape "27"
key b "98"

# Mouse: press and release as two separate reports. Where the terminal has no
# mouse the program ignores the mouse, and a report still types no keys.
if t capture-pane -p -t w | grep -qF "Mouse: yes"; then
  t send-keys -t w -l "$(printf '\033[<0;10;5M')"
  wait_for "MOUSE 1: press left at 10,5 held 1"
  t send-keys -t w -l "$(printf '\033[<0;10;5m')"
  wait_for "MOUSE 2: release left at 10,5 held 0"
  t send-keys -t w -l "$(printf '\033[<2;80;25M')"
  wait_for "MOUSE 3: press right at 80,25 held 2"
  t send-keys -t w -l "$(printf '\033[<2;80;25m')"
  wait_for "MOUSE 4: release right at 80,25 held 0"
else
  t send-keys -t w -l "$(printf '\033[<0;10;5M')"
  t send-keys -t w -l "$(printf '\033[<0;10;5m')"
  key d "100"
  t capture-pane -p -t w | grep -qF "MOUSE" && fail "mouse reported without a mouse"
fi

# A window too small for the screen shows the notice, and the screen returns.
t resize-window -t w -x 70 -y 20
wait_for "Please make it larger."
t resize-window -t w -x 80 -y 25
wait_for "Warble Ledger terminal check"
wait_for "Terminal: 80 x 25"

# An outside command gets the plain terminal; the screen comes back after it.
t send-keys -t w S
wait_for "OUTSIDE"
t send-keys -t w Enter
wait_for "Back from the outside command"
wait_for "╔════"
key c "99"

# Q quits and leaves the terminal.
t send-keys -t w Q
poll pane_dead || fail "did not quit"
echo "ok ($term): glyphs, colours, $n keys, mouse, resize, outside command"
