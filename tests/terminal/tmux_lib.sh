# Shared by the real-terminal tests: a private tmux server, a scratch folder,
# the program started in an 80 x 25 window named `w`, and helpers that poll
# the screen and the files until what is expected is there (never a fixed
# sleep for a result). A test sources this file, sets `term` (the TERM under
# test) and, for the program itself, `build` and `prog`, then calls
# begin_tmux_test. A test may define `fail_details` to print more on a failure.

# Runs tmux on the test's own socket (`sock`), without any user configuration.
t() { tmux -L "$sock" -f /dev/null "$@"; }

# Stops the test's tmux server and removes its scratch folder, if it has one.
cleanup() {
  t kill-server >/dev/null 2>&1 || true
  if [ -n "${work:-}" ]; then rm -rf "$work"; fi
}

# Names the test $1 (its socket is warble-$1-<pid>, so tests run in parallel
# never share a server) and arranges the clean-up. With a second argument
# `nowork` it stops there; otherwise it makes the scratch folder `work`
# (also the program's HOME) with an empty data directory `data` in it.
begin_tmux_test() {
  sock="warble-$1-$$"
  work=""
  trap cleanup EXIT INT TERM
  [ "${2:-}" = nowork ] && return 0
  work=$(mktemp -d "${TMPDIR:-/tmp}/warble-$1-XXXXXX")
  data=$work/data
  mkdir -p "$data"
}

# Copies the screen library pair from the build folder into the data directory.
copy_library() { cp "$build/Warb15.QSL" "$build/Warb15.QFL" "$data/"; }

# The shell command that runs the program in the data directory with a UTF-8
# locale, the TERM under test and HOME in the scratch folder. Arguments are
# more VAR=value settings for its environment, quoted for the shell.
program_line() {
  echo "cd '$data' && env TERM=$term LANG=C.UTF-8 LC_ALL= $* HOME='$work' '$prog'"
}

# Starts the session: window `w` of 80 x 25 running the shell command $1, no
# delay after Esc, no status line, and the pane kept when the command ends (so
# a test can read what was left and how it ended).
start_session() {
  t new-session -d -s w -x 80 -y 25 "$1"
  t set -g escape-time 0
  t set -g status off
  t set -g remain-on-exit on
}

# Starts the program (see program_line for the arguments).
start_program() { start_session "$(program_line "$@")"; }

# Says what failed and shows the screen, then ends the test.
fail() {
  echo "FAIL ($term): $1" >&2
  echo "---- screen ----" >&2
  t capture-pane -p -t w >&2 || true
  if command -v fail_details >/dev/null 2>&1; then fail_details >&2; fi
  exit 1
}

# Runs the command given until it succeeds, every 25 ms for about 10 seconds;
# returns non-zero if it never did.
poll() {
  tries=0
  while [ $tries -lt 400 ]; do
    if "$@"; then return 0; fi
    sleep 0.025
    tries=$((tries + 1))
  done
  return 1
}

# Whether the screen holds the fixed string $1 (with colour escapes when $2
# is -e), and the opposite.
screen_has() { t capture-pane -p ${2:-} -t w 2>/dev/null | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$@"; }

# Polls the screen until it holds the fixed string $1 ($2 as for screen_has).
wait_for() { poll screen_has "$@" || fail "never saw '$1'"; }

# Polls until the screen no longer holds $1.
wait_gone() { poll screen_lacks "$1" || fail "'$1' stayed on screen"; }

# Whether file $1 is $2 bytes long; waits until it is.
has_size() { [ -f "$1" ] && [ "$(wc -c < "$1")" -eq "$2" ]; }
wait_size() { poll has_size "$1" "$2" || fail "$1 never reached $2 bytes"; }

# Bytes $2.. ($3 of them) of file $1, as text and as hexadecimal pairs.
bytes() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null; }
hex() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }

# Whether file $1 exists and is not empty (e.g. an exit status noted there).
file_written() { [ -s "$1" ]; }

# Whether the command in the pane has ended; waits until it has.
pane_dead() { [ "$(t display-message -p -t w '#{pane_dead}')" = 1 ]; }
wait_dead() { poll pane_dead || fail "the program did not end"; }

# A left click at column $1, row $2: press and release as two reports.
click() {
  t send-keys -t w -l "$(printf '\033[<0;%d;%dM' "$1" "$2")"
  t send-keys -t w -l "$(printf '\033[<0;%d;%dm' "$1" "$2")"
}

# Whether the cursor stands on row $1 (1-based); waits until it does: a
# click on a field has been taken once the cursor is there, so what is typed
# next goes into that field.
cursor_row() { [ "$(t display-message -p -t w '#{cursor_y}')" = "$(($1 - 1))" ]; }
wait_cursor_row() { poll cursor_row "$1" || fail "the cursor never reached row $1"; }

# Key $1 pressed $2 times.
press() {
  i=0
  while [ $i -lt "$2" ]; do
    t send-keys -t w "$1"
    i=$((i + 1))
  done
}

# Opens the customer screen from the menu bar as it is after start-up.
open_customers() {
  t send-keys -t w Right
  wait_for "│ Company Id.......... │"
  t send-keys -t w Right
  wait_for "│ Products................ │"
  t send-keys -t w Down
  t send-keys -t w Enter
  wait_for "Customer File"
  wait_for "Kind (R/C)"
}

# Writes, byte for byte, the masters a job's entries look up into the data
# directory: customer C100 (Harbor Lofts, job JOB-7A), markup M10 (10 %),
# workman's compensation code W1 (Carpentry, 7.5 %) and employee E1 (Ann Lee,
# 20.00 an hour), each with its key index. Doubles are little-endian IEEE 754:
# 10.0 = 40 24 00.., 7.5 = 40 1E 00.., 20.0 = 40 34 00...
write_job_masters() {
  zero6='\000\000\000\000\000\000'
  printf ' %-8s%-2s%-32s%-32s%-14s%-2s%-9s%-10s%-10s%-6s%-8s' \
    C100 "" "Harbor Lofts" "12 Dock Street" Portland ME 041011234 2075550100 "" JOB-7A "" \
    > "$data/WBCUST.DB"
  printf '\001\000\000\000%-8s' C100 > "$data/WBCUST.NDX"
  { printf ' %-5s' M10; printf "$zero6"'\044\100'; } > "$data/MARKUP.DB"
  printf '\001\000\000\000%-5s' M10 > "$data/MARKUP.NDX"
  { printf ' %-5s%-30s' W1 Carpentry; printf "$zero6"'\036\100'; } > "$data/WORKMAN.DB"
  printf '\001\000\000\000%-5s' W1 > "$data/WORKMAN.NDX"
  {
    printf ' %-8s%-2s%-33s%-77s' E1 "" "Ann Lee" ""
    printf "$zero6"'\064\100'
    printf '%-105s' ""
  } > "$data/EMPLOYE.DB"
  printf '\001\000\000\000%-8s' E1 > "$data/EMPLOYE.NDX"
}
