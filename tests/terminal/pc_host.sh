#!/bin/bash
# The host PC on a real terminal (tmux): the frame's characters and colours in 16 and 8
# colours and in monochrome, a redraw after a resize, F1, Shift-F1, Ctrl-C and SIGTERM as the
# program sees them, and the shell's screen and prompt back after every end.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
DEMO=$BUILD/tests/terminal/pc_demo
[ -x "$DEMO" ] || tt_fail "$DEMO is not built"
ESC=$'\e'

line() { sed -n "${1}p"; }

expect_line() {  # expect_line ROW TEXT [colour capture]: the row holds TEXT
  local row=$1 text=$2 screen=${3:-$(tt_capture)}
  line "$row" <<<"$screen" | grep -qF -- "$text" || tt_fail "row $row lacks '$text'"
}

expect_prompt_back() {  # the screen from before the program, then the prompt on its own line
  tt_wait_text BEFORE-MARK 5 || tt_fail "the screen from before did not come back"
  local last
  last=$(tt_capture | sed '/^$/d' | tail -n 1)
  [ "$last" = 'qw-prompt$' ] || tt_fail "the prompt is not back (last line: '$last')"
}

start_demo() {  # start_demo [ARG]: runs the demo and waits for its frame
  tt_send -l 'clear; echo BEFORE-MARK'
  tt_send Enter
  tt_wait_text BEFORE-MARK || tt_fail "the shell did not answer"
  tt_run "$DEMO ${1:-}"
  case "${1:-}" in crash | blank) return ;; esac
  tt_wait_text 'PRESS A KEY' || tt_fail "the demo did not draw"
}

# 16 colours, UTF-8.
tt_start_shell TERM=xterm-256color LANG=C.UTF-8
start_demo
expect_line 3 "╔════════════════════════════╗"
expect_line 4 "║ PC DEMO  PRESS A KEY       ║"
expect_line 5 "╚════════════════════════════╝"
expect_line 7 "☺♥░▒▓█é"
expect_line 25 "BOTTOM"
colours=$(tt_capture_colours)
expect_line 3 "${ESC}[97m${ESC}[44m╔" "$colours"    # bright white on blue
expect_line 4 "${ESC}[93mPRESS A KEY" "$colours"     # yellow
expect_line 7 "${ESC}[93m${ESC}[41m☺" "$colours"     # yellow on red
expect_line 25 "${ESC}[30m${ESC}[47mBOTTOM" "$colours"  # black on light grey

# A smaller terminal shows what fits; growing back repaints all of it.
tt_tmux resize-window -t "$TT_SESSION" -x 20 -y 5
sleep 0.3
tt_tmux resize-window -t "$TT_SESSION" -x 80 -y 25
sleep 0.3
expect_line 3 "╔════════════════════════════╗"
expect_line 25 "BOTTOM"

tt_send F1
status=$(tt_wait_status)
[ "$status" = 59 ] || tt_fail "F1 gave status $status, not scan code 59"
expect_prompt_back

start_demo
tt_send S-F1
status=$(tt_wait_status)
[ "$status" = 84 ] || tt_fail "Shift-F1 gave status $status, not scan code 84"
expect_prompt_back

# Ctrl-Q reaches the program (no XON/XOFF): scan code 0x10.
start_demo
tt_send C-q
status=$(tt_wait_status)
[ "$status" = 16 ] || tt_fail "Ctrl-Q gave status $status, not scan code 16"
expect_prompt_back

# A lone Esc is the Esc key once the terminal goes quiet.
start_demo
tt_send Escape
status=$(tt_wait_status)
[ "$status" = 1 ] || tt_fail "Esc gave status $status, not scan code 1"
expect_prompt_back

# Video signal off: the display is dark, the contents come back with it.
start_demo blank
for ((i = 0; i < 100; i++)); do
  [ "$(tt_tmux display-message -p -t "$TT_SESSION" '#{alternate_on}')" = 1 ] && break
  sleep 0.05
done
[ "$i" -lt 100 ] || tt_fail "the demo did not start"
sleep 0.3
tt_capture | grep -qF 'PRESS A KEY' && tt_fail "the display is not dark"
tt_send x
tt_wait_text 'PRESS A KEY' || tt_fail "the display did not come back"
tt_send F1
status=$(tt_wait_status)
[ "$status" = 59 ] || tt_fail "F1 after the blank display gave status $status"
expect_prompt_back

# A crash still gives the terminal back.
start_demo crash
status=$(tt_wait_status)
[ "$status" = 134 ] || tt_fail "the crash gave status $status, not 134"
expect_prompt_back

# 8 colours and no UTF-8: bold for bright, the terminal's line drawing for the frame.
tt_start_shell TERM=screen LANG=C
start_demo
expect_line 3 "lqqqqqqqqqqqqqqqqqqqqqqqqqqqqk"
colours=$(tt_capture_colours)
expect_line 3 "${ESC}[1m${ESC}[44m" "$colours"
expect_line 4 "${ESC}[33mPRESS A KEY" "$colours"
# Ctrl-C is a Ctrl-Break: the demo ends with 3 and the terminal comes back.
tt_send C-c
status=$(tt_wait_status)
[ "$status" = 3 ] || tt_fail "Ctrl-C gave status $status, not 3"
expect_prompt_back

# Monochrome: attributes, no colours.
tt_start_shell TERM=xterm-256color LANG=C.UTF-8
start_demo mono
colours=$(tt_capture_colours)
expect_line 3 "${ESC}[1m╔" "$colours"
line 25 <<<"$colours" | grep -qE "${ESC}\[([0-9]+;)*7m.*BOTTOM" || tt_fail "BOTTOM is not reversed"
grep -qF "${ESC}[44m" <<<"$colours" && tt_fail "monochrome shows colours"
# SIGTERM ends through the end handling: status 143, the terminal restored.
pid=$(tt_child_pid)
[ -n "$pid" ] || tt_fail "no demo process"
kill -TERM "$pid"
status=$(tt_wait_status)
[ "$status" = 143 ] || tt_fail "SIGTERM gave status $status, not 143"
expect_prompt_back
echo "PASS"
