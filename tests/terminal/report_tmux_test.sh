#!/bin/sh
# Runs the built program in an 80 x 25 tmux session with WARBLE_PRINTER set
# to a file, prints the customer listing from the Reports menu and checks the
# printed file: the page-length sequence, the title, the detail line of the
# customer written here, code page 437 separators (bytes, not UTF-8), and the
# form feed and closing escape at the end; the menu comes back afterwards.
# Then the labor expense report: its parameter form takes the job and F10
# (as the terminal sends it) prints the job's entry once and closes the form.
# Last the calculator, opened with F5 on a data screen, adds two numbers.
#   report_tmux_test.sh BUILD_DIR TERM
set -eu
build=$1
term=$2
prog=$build/warble

. "$(dirname "$0")/tmux_lib.sh"
begin_tmux_test report
out=$work/printer.out
fail_details() {
  [ -f "$out" ] && { echo "---- printed ----"; od -c "$out" | head -40; }
}

# Whether the printer file ends with a job's closing escape, and has grown
# past $1 bytes when that is given.
job_ended() {
  [ -f "$out" ] && [ "$(tail -c 3 "$out" | od -An -tx1 | tr -d ' \n')" = "1b0d0a" ] &&
    [ "$(wc -c < "$out")" -gt "${1:--1}" ]
}

# One customer record of 134 bytes: account at 1-8, name at 11-42, address
# at 43-74, telephone at 100-109.
printf '%-9s%-2s%-32s%-32s%-25s%-10s%-24s' " AC100" "" "Smith Hardware" "12 Main St" "" "5035551234" "" \
  > "$data/WBCUST.DB"
[ "$(wc -c < "$data/WBCUST.DB")" -eq 134 ] || fail "the test record is not 134 bytes"

# One labor record of 256 bytes: job at 1-8, entry date 03-01-1993 (day
# number 4809) at 9-10, employee number at 179-186, name at 187-218, labor
# 12.50 at 231-238 and total 15.00 at 247-254 (little-endian reals).
{
  printf '%-9s\311\022%-168s%-8s%-32s%-12s' " JOB1" "" "E100" "Ann Lee" ""
  printf '\000\000\000\000\000\000\051\100%-8s\000\000\000\000\000\000\056\100 ' ""
} > "$data/LABEXP.DB"
[ "$(wc -c < "$data/LABEXP.DB")" -eq 256 ] || fail "the labor record is not 256 bytes"

start_program "WARBLE_PRINTER='$out'"

wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
for _ in 1 2 3 4 5; do t send-keys -t w Right; done
wait_for "│ Customer Listing │"
t send-keys -t w Enter
wait_for "Print now?"
t send-keys -t w -l "y"
wait_gone "Print now?"

# The job ends with the closing escape: wait until the file is complete (the
# checks after the wait say what is missing if it never is).
poll job_ended || true
[ "$(tail -c 6 "$out" | od -An -tx1 | tr -d ' \n')" = "0c0d0a1b0d0a" ] || fail "no form feed and closing escape"
[ "$(head -c 5 "$out" | od -An -tx1 | tr -d ' \n')" = "1b43400d0a" ] || fail "no page-length sequence first"
cr=$(printf '\r')
grep -aqx "                          C U S T O M E R   L I S T I N G$cr" "$out" || fail "no title line"
grep -aqx "  AC100       Smith Hardware      12 Main St                    (503) 555-1234$cr" "$out" \
  || fail "no detail line"
# The separators are 80 bytes of 196, as the printer's own character set has them.
[ "$(od -An -tx1 -v "$out" | tr -s ' \n' '\n\n' | grep -c "^c4$")" -eq 160 ] || fail "not two 80-byte separators"
od -An -tx1 -v "$out" | tr -s ' \n' '\n\n' | grep -q '^e2$' && fail "UTF-8 bytes in the printed file"

# The menu is back with the listing's screens gone.
wait_for "Reports"
wait_gone "going to the printer"

# The labor expense report from its parameter form.
size=$(wc -c < "$out")
t send-keys -t w Down
t send-keys -t w Down
wait_for "│ Labor Expense... │"
t send-keys -t w Enter
wait_for "Print now?"
t send-keys -t w -l "y"
wait_for "Labor Expense Report"
t send-keys -t w -l "job1"
t send-keys -t w F10
wait_gone "Labor Expense Report"
poll job_ended "$size" || true
tail -c +"$((size + 1))" "$out" > "$work/labor.out"
grep -aqx "                           L A B O R   E X P E N S E$cr" "$work/labor.out" || fail "no labor title"
grep -aqx "E100          Ann Lee                       03-01-1993       \$12.50    \$15.00$cr" "$work/labor.out" \
  || fail "no labor detail line"
grep -aqx "                                 Total Labor For Employees ----->      \$12.50 $cr" "$work/labor.out" \
  || fail "no labor total"
[ "$(grep -ac 'L A B O R' "$work/labor.out")" -eq 1 ] || fail "the labor report printed more than once"

# The calculator on a data screen: F5 on the markup codes adds two numbers
# on its tape, and Q closes it over the screen it came from.
wait_for "Reports"
for _ in 1 2 3; do t send-keys -t w Left; done
wait_for "│ Markup Codes............ │"
t send-keys -t w -l "m"
t send-keys -t w Enter
wait_for "Markup rate"
t send-keys -t w F5
wait_for "F7 for Prin"
t send-keys -t w -l "12.5+7.5"
t send-keys -t w Enter
wait_for "+          7.50"
wait_for "=         20.00"
wait_for "(A)nother"
t send-keys -t w -l "q"
wait_gone "(A)nother"
wait_for "Markup rate"
t send-keys -t w Escape
wait_for " ≡  File Maintenance  Edit Menu  Transactions  Next Numbers  Reports"
wait_gone "Markup rate"
echo "ok ($term)"
