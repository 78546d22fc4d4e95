#!/bin/bash
# Names from the command line in a real terminal: the screen shows the capture being read and
# the price file as given, cut to their fields; - (standard input) makes the run headless even
# in a terminal, since the display cannot share the stream.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
tt_need_program

row() { sed -n "${1}p"; }
expect_row() {  # expect_row ROW TEXT [SCREEN]
  local screen=${3:-$(tt_capture)}
  row "$1" <<<"$screen" | grep -qF -- "$2" || tt_fail "row $1 lacks '$2'"
}

# Two captures without quotes: the end message waits with the second capture's name shown.
printf 'nothing\r\nto convert\r\n' >"$TT_DIR/first.prn"
mkdir -p "$TT_DIR/quotes of monday, tuesday"
printf 'nothing here\r\neither\r\n' >"$TT_DIR/quotes of monday, tuesday/second capture.prn"
tt_start_shell TERM=xterm-256color LANG=C.UTF-8
tt_run "$PROGRAM first.prn 'quotes of monday, tuesday/second capture.prn' -o week.qif"
tt_wait_text 'No stocks found' || tt_fail "the end message did not show"
screen=$(tt_capture)
expect_row 15 "Input File=quotes of monday, tues " "$screen"  # cut to its 22 characters
expect_row 16 "Quicken Output File=week.qif " "$screen"
tt_send Enter
status=$(tt_wait_status) || tt_fail "the program did not end"
[ "$status" = 255 ] || tt_fail "status $status, expected 255"

# Standard input as the capture: no screen at all, the price line on the price file.
header='          CLOSE     OPEN      HIGH      LOW       LAST'
printf 'x\r\n%s\r\nABC       52.375\r\n' "$header" >"$TT_DIR/piped.prn"
tt_run "cat piped.prn | $PROGRAM /E - -o piped.qif; echo HEADLESS-DONE"
tt_wait_text HEADLESS-DONE || tt_fail "the headless run did not end"
status=$(tt_wait_status) || tt_fail "no status"
[ "$(od -An -c <"$TT_DIR/piped.qif")" = "$(printf '"ABC",52.375\r\n' | od -An -c)" ] ||
  tt_fail "piped.qif holds [$(od -An -c <"$TT_DIR/piped.qif")]"
tt_capture | grep -qF 'Quicken Output File' && tt_fail "the screen was shown for standard input"
echo "all checks passed"
