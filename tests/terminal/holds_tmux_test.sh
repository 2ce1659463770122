#!/bin/sh
# Two programs on one PostgreSQL database, each in an 80 x 25 tmux pane of
# its own (two tmux servers, one pane each): ruth's program retrieves the
# demo customer HARPER and changes its name; sam's retrieves HARPER and is
# told that ruth holds it, the border saying it is read-only; ruth saves and
# sam's screen shows the new name and lets sam edit; then ruth holds HARPER
# again, her program is killed with kill -9, and sam's program, told ruth
# holds it, can then edit and save it. The name on file is read back from
# the database's typed view of the customers.
#   holds_tmux_test.sh BUILD_DIR TERM PG_INFO
set -eu
build=$1
term=$2
info=$3
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"

admin=$(sed -n 1p "$info" 2>/dev/null || true)
if [ -z "$admin" ] || [ "$admin" = skip ]; then
  echo "PostgreSQL is not installed: the two-program test skips"
  exit 77
fi

begin_tmux_test holds
sock_ruth="warble-holds-ruth-$$"
sock_sam="warble-holds-sam-$$"
db="warble_holds_$$"
both_cleanup() {
  tmux -L "$sock_ruth" -f /dev/null kill-server >/dev/null 2>&1 || true
  tmux -L "$sock_sam" -f /dev/null kill-server >/dev/null 2>&1 || true
  psql "$admin" -qc "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
  cleanup
}
trap both_cleanup EXIT INT TERM
# Which program the helpers of tmux_lib.sh talk to.
as_ruth() { sock=$sock_ruth; }
as_sam() { sock=$sock_sam; }
fail_details() {
  echo "---- the other program ----"
  if [ "$sock" = "$sock_ruth" ]; then as_sam; else as_ruth; fi
  t capture-pane -p -t w || true
}

# The demo company's books in a database of the test server.
psql "$admin" -qc "CREATE DATABASE $db" >/dev/null
url=$(echo "$admin" | sed "s/dbname=[^ ]*/dbname=$db/")
copy_library
(cd "$data" && "$prog" demo >/dev/null && "$prog" database init "$url" >/dev/null &&
  "$prog" database load "$url" >/dev/null)
name_on_file() {
  psql "$url" -Atc "SELECT trim(\"NAME\") FROM \"WBCUST\" WHERE trim(\"ACCT\") = 'HARPER'"
}

# Each operator's program in a folder of its own, on the same database.
start_operator() {
  mkdir -p "$work/$1"
  start_session "cd '$work/$1' && exec env TERM=$term LANG=C.UTF-8 LC_ALL= USER=$1 \
HOME='$work' WARBLE_DATABASE='$url' '$prog'"
  wait_for "Warble Ledger"
}
retrieve_harper() {
  t send-keys -t w F4
  wait_for "Retrieve a record"
  t send-keys -t w -l HARPER
  t send-keys -t w Enter
  wait_gone "Retrieve a record"
}
# From the customer form's first field to its name, which is then typed over.
type_name() {
  press Enter 3
  t send-keys -t w -l "$1"
  wait_for "$1"
}

as_ruth
start_operator ruth
open_customers
retrieve_harper
wait_for "The Harper Family"
type_name "Harper and Sons"

as_sam
start_operator sam
open_customers
retrieve_harper
wait_for "In use by ruth on "
t send-keys -t w Enter
wait_gone "In use by ruth on "
wait_for "Read only: in use by ruth"
wait_for "The Harper Family"

# ruth saves: sam's screen reads the customer anew and is sam's to edit.
as_ruth
t send-keys -t w F3
wait_gone "Harper and Sons"
[ "$(name_on_file)" = "Harper and Sons" ] || fail "ruth's save is not on file: $(name_on_file)"
as_sam
wait_for "Harper and Sons"
wait_gone "Read only: in use by ruth"
t send-keys -t w F2
wait_gone "Harper and Sons"

# ruth holds HARPER again, and her program is killed while it does.
as_ruth
retrieve_harper
wait_for "Harper and Sons"
type_name "Harper Never Saved"
as_sam
retrieve_harper
wait_for "In use by ruth on "
t send-keys -t w Enter
wait_for "Read only: in use by ruth"
as_ruth
pid=$(t display-message -p -t w '#{pane_pid}')
kill -9 "$pid"
wait_dead
as_sam
wait_gone "Read only: in use by ruth"
type_name "Harper Family Trust"
t send-keys -t w F3
wait_gone "Harper Family Trust"
[ "$(name_on_file)" = "Harper Family Trust" ] || fail "sam's save is not on file: $(name_on_file)"
t send-keys -t w Escape
echo "PASS ($term): two programs on one database, holds and refresh"
