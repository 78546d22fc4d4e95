#!/bin/bash
# Ctrl-Break in a real terminal: Ctrl-C while the capture comes slowly through a FIFO brings
# up the stop window; Enter goes on with nothing lost; Ctrl-C and Esc end with status 0, the
# price file keeps the lines written so far, and the terminal says the run was stopped and how
# many lines it wrote.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init

mkfifo "$TT_DIR/DJNR.PRN"
(
  exec >"$TT_DIR/DJNR.PRN"
  printf 'session start\r\n'
  for i in $(seq 1 400); do
    printf '%s\r\nT%-5d    %d.5\r\n' "$HEADER" "$i" "$((i % 90 + 10))"
    sleep 0.05
  done
) &
writer=$!
trap 'kill $writer 2>/dev/null; tt_cleanup' EXIT

tt_start_shell TERM=xterm-256color LANG=C.UTF-8
tt_run "$PROGRAM"
tt_wait_text 'Quotewell v1.0' 30 || tt_fail "the program did not start"
tt_wait_pattern "$TT_THIRD_QUOTE_ON" 30 || tt_fail "no quote was shown"
tt_send C-c
tt_wait_text 'Program Stop' 5 || tt_fail "Ctrl-C did not bring up the stop window"
tt_wait_text 'Press Esc to quit program, Enter to continue' 1 || tt_fail "the stop window lacks its keys"
lines_at_stop=$(wc -l <"$TT_DIR/D")
tt_send Enter
tt_wait_gone 'Program Stop' || tt_fail "Enter did not take the stop window away"
sleep 1
tt_send C-c
tt_wait_text 'Program Stop' 5 || tt_fail "the second Ctrl-C did not bring up the stop window"
tt_send Escape
status=$(tt_wait_status 5) || tt_fail "Esc did not end the program"
[ "$status" = 0 ] || tt_fail "status $status after Esc in the stop window, expected 0"
lines=$(wc -l <"$TT_DIR/D")
[ "$lines" -gt "$lines_at_stop" ] || tt_fail "the run did not go on after Enter ($lines_at_stop, then $lines lines)"
# Every line written is whole and in order: T1, T2, ...
expected=$(for i in $(seq 1 "$lines"); do printf '"T%d",%d.5\r\n' "$i" "$((i % 90 + 10))"; done)
[ "$(cat "$TT_DIR/D")" = "$expected" ] || tt_fail "the price file is not the lines written so far"
tt_wait_text 'qw-prompt$' 5 || tt_fail "the prompt did not come back"
said="quotewell: stopped at Ctrl-C; $lines price lines written to D."
tt_capture | grep -qxF "$said" || tt_fail "the terminal does not say [$said]: [$(tt_capture | sed '/^$/d')]"
echo "all checks passed ($lines_at_stop lines at the first stop, $lines at the end)"
