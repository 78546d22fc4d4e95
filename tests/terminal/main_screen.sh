#!/bin/bash
# The program in a real terminal: MAINSCREEN with its frame, labels and colours, the end
# message when no quote table is found, a key ending the run with 255 and the shell's screen
# back; a run with quotes ending by itself; a larger pane and a resize during the wait.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
tt_need_program
ESC=$'\e'

row() { sed -n "${1}p"; }
expect_row() {  # expect_row ROW TEXT [SCREEN]
  local screen=${3:-$(tt_capture)}
  row "$1" <<<"$screen" | grep -qF -- "$2" || tt_fail "row $1 lacks '$2'"
}

start_program() {  # clears the pane, leaves a mark, starts the program, waits for its frame
  tt_send -l 'clear; echo BEFORE-MARK'
  tt_send Enter
  tt_wait_text BEFORE-MARK || tt_fail "the shell did not answer"
  tt_run "$PROGRAM"
}

# A capture without quote tables: the screen waits at the end message.
printf 'nothing\r\nto convert\r\n' >"$TT_DIR/DJNR.PRN"
tt_start_shell TERM=xterm-256color LANG=C.UTF-8
start_program
tt_wait_text 'No stocks found' || tt_fail "the end message did not show"
screen=$(tt_capture)
expect_row 12 "╔══════════════════════════════════════════════════════════════════════════════╗" "$screen"
expect_row 13 "║    Corvane Software - Quotewell v1.0" "$screen"
expect_row 14 "╟──────────────────────────────────────────────────────────────────────────────╢" "$screen"
expect_row 15 "║               Input File=DJNR.PRN                                        F1  ║" "$screen"
expect_row 16 "║      Quicken Output File=D.                                             Help ║" "$screen"
expect_row 18 "║             Bid      Ask" "$screen"
expect_row 19 "║ Ticker     Close     Open      High      Low       Last      Vol             ║" "$screen"
expect_row 20 "║ No stocks found - Press F1 for help - Any other key to exit                  ║" "$screen"
expect_row 21 "╚══════════════════════════════════════════════════════════════════════════════╝" "$screen"
colours=$(tt_capture_colours)
expect_row 12 "${ESC}[97m${ESC}[44m╔" "$colours"       # bright white on blue
expect_row 20 "║ ${ESC}[93mNo stocks" "$colours"  # yellow (on the same blue) in the field
# Resizing during the wait repaints the whole window.
tt_tmux resize-window -t "$TT_SESSION" -x 60 -y 15
sleep 0.3
tt_tmux resize-window -t "$TT_SESSION" -x 80 -y 25
sleep 0.3
tt_wait_text 'Quicken Output File=D.' 5 || tt_fail "the window was not repainted after a resize"
tt_send x
status=$(tt_wait_status 5) || tt_fail "the program did not end on a key"
[ "$status" = 255 ] || tt_fail "status $status after the key, expected 255"
tt_wait_text BEFORE-MARK 5 || tt_fail "the screen from before did not come back"
last=$(tt_capture | sed '/^$/d' | tail -n 1)
[ "$last" = 'qw-prompt$' ] || tt_fail "the prompt is not back (last line: '$last')"

# A capture with quotes ends by itself and writes the price file.
printf 'first\r\n%s\r\nABC       12.5\r\n' "$HEADER" >"$TT_DIR/DJNR.PRN"
start_program
status=$(tt_wait_status 10) || tt_fail "a run with quotes did not end by itself"
[ "$status" = 255 ] || tt_fail "status $status after a run with quotes"
[ "$(cat "$TT_DIR/D")" = $'"ABC",12.5\r' ] || tt_fail "price file: $(od -c "$TT_DIR/D")"

# A larger pane shows the display centred: 7 rows down and 20 columns in at 120x40
# (tests/terminal/terminal_size.sh compares it cell for cell).
tt_tmux resize-window -t "$TT_SESSION" -x 120 -y 40
printf 'nothing\r\n' >"$TT_DIR/DJNR.PRN"
start_program
tt_wait_text 'No stocks found' || tt_fail "the end message did not show in a 120x40 pane"
expect_row 19 "                    ╔═══"
expect_row 28 "                    ╚═══"
tt_send Escape
status=$(tt_wait_status 5) || tt_fail "Esc did not end the wait"
[ "$status" = 255 ] || tt_fail "status $status after Esc"
echo "all checks passed"
