# Shared by the program's tmux tests, sourced after the test has set `sock`
# (its private tmux socket), `term` (the TERM under test) and `work` (its
# temporary folder, removed at the end). The program runs in window `w`.
# A test may define `fail_details` to print more when it fails.

t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  t kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
  echo "FAIL ($term): $1" >&2
  echo "---- screen ----" >&2
  t capture-pane -p -t w >&2 || true
  if command -v fail_details >/dev/null 2>&1; then fail_details >&2; fi
  exit 1
}

# Polls the screen until it holds the fixed string $1 (about 10 seconds).
wait_for() {
  tries=0
  while [ $tries -lt 400 ]; do
    if t capture-pane -p -t w 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.025
    tries=$((tries + 1))
  done
  fail "never saw '$1'"
}

# Polls until the screen no longer holds $1.
wait_gone() {
  tries=0
  while [ $tries -lt 400 ]; do
    if ! t capture-pane -p -t w 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.025
    tries=$((tries + 1))
  done
  fail "'$1' stayed on screen"
}
