#!/bin/bash
# Signals and lost outputs during a run that reads its capture slowly through a FIFO.
#
#   SIGTERM, SIGHUP, SIGQUIT,  status 128 + signal (143, 129, 131, 141, 138, 152), through the
#   SIGPIPE, SIGUSR1, SIGXCPU  one end: files flushed and closed, terminal restored, then
#                              "quotewell: stopped by SIGTERM; N price lines written to D."
#   the file size limit        (ulimit -f) no SIGXFSZ death: the run ends, terminal restored
#   the terminal closes        (tmux kills the window: SIGHUP and a hung-up terminal) status 129
#   SIGSEGV (a crash)          the shell sees 139; the terminal is still given back
#   standard output closed     runs headless: converts everything, status 255; SIGTERM gives 143
#   all standard descriptors   closed: no file of the run takes their place (the end message
#                              must not land in the capture)
#
# After each end in a terminal: the cursor is visible, the alternate screen is left (the text
# from before the run is back), attributes are reset, and the shell takes and echoes a command.
# The price file holds whole lines, a prefix of what the whole capture gives.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
tt_need_program
writer=
trap '[ -n "$writer" ] && kill "$writer" 2>/dev/null; tt_cleanup' EXIT

quote() { printf '%s\r\nT%-5d    %d.5\r\n' "$HEADER" "$1" "$(($1 % 90 + 10))"; }
chatter() { printf 'chatter %d\r\n' "$1"; }

# start_writer COUNT [WHAT]: a fresh FIFO capture, one WHAT (quote, or chatter) every 50 ms
start_writer() {
  rm -f "${TT_DIR:?}/DJNR.PRN" "${TT_DIR:?}/D"
  mkfifo "$TT_DIR/DJNR.PRN"
  (
    exec >"$TT_DIR/DJNR.PRN"
    printf 'session start\r\n'
    for i in $(seq 1 "$1"); do
      "${2:-quote}" "$i"
      sleep 0.05
    done
  ) 2>/dev/null &
  writer=$!
}

stop_writer() {
  [ -n "$writer" ] && kill "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
  writer=
}

expected_lines() {  # expected_lines N: the first N price lines
  local i
  for i in $(seq 1 "$1"); do printf '"T%d",%d.5\r\n' "$i" "$((i % 90 + 10))"; done
}

check_price_file() {  # check_price_file WHAT [EXACT-COUNT]: whole lines, a prefix of the whole
  local file=$TT_DIR/D lines
  [ -f "$file" ] || tt_fail "$1: no price file"
  lines=$(wc -l <"$file")
  if [ -s "$file" ] && [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    tt_fail "$1: the price file ends in a partial line: $(tail -c 20 "$file" | od -An -c)"
  fi
  cmp -s "$file" <(expected_lines "$lines") || tt_fail "$1: the price file is not the first $lines lines"
  if [ -n "${2:-}" ] && [ "$lines" != "$2" ]; then tt_fail "$1: $lines price lines, expected $2"; fi
  echo "$1: $lines whole price lines"
}

pane_flag() { tt_tmux display-message -p -t "$TT_SESSION" "#{$1}"; }

check_terminal_back() {  # check_terminal_back WHAT
  tt_wait_text BEFORE-MARK 5 || tt_fail "$1: the text from before the run did not come back"
  [ "$(pane_flag alternate_on)" = 0 ] || tt_fail "$1: the alternate screen is still on"
  [ "$(pane_flag cursor_flag)" = 1 ] || tt_fail "$1: the cursor is hidden"
  tt_capture | grep -qF 'Quotewell v1.0' && tt_fail "$1: the program's window is still on the screen"
  local word="alive-$RANDOM"
  tt_send -l "echo $word"
  tt_send Enter
  tt_wait_text "$word" 5 || tt_fail "$1: the shell does not echo what is typed"
  for _ in $(seq 40); do
    [ "$(tt_capture | grep -cxF "$word")" -ge 1 ] && break
    sleep 0.05
  done
  [ "$(tt_capture | grep -cxF "$word")" -ge 1 ] || tt_fail "$1: the command's output did not show"
  # Attributes reset: the echoed line carries no colour or attribute.
  local line
  line=$(tt_capture_colours | grep -F "$word" | tail -n 1)
  [[ "$line" == *$'\e['[1-9]* ]] && tt_fail "$1: attributes left on: $(od -An -c <<<"$line" | head -3)"
  echo "$1: terminal restored"
}

start_run() {  # start_run ROWS: writer, a mark on the screen, the program, three quotes shown
  start_writer "$1"
  tt_send -l 'clear; echo BEFORE-MARK'
  tt_send Enter
  tt_wait_text BEFORE-MARK || tt_fail "the shell did not answer"
  tt_run "$PROGRAM"
  tt_wait_text 'Quotewell v1.0' 20 || tt_fail "the program did not start"
  tt_wait_pattern "$TT_THIRD_QUOTE_ON" 20 || tt_fail "no quote was shown"
}

tt_start_shell TERM=xterm-256color LANG=C.UTF-8

# The ending signals: each ends at the next refresh with 128 + its number.
for case in TERM:143 HUP:129 QUIT:131 PIPE:141 USR1:138 XCPU:152; do
  signal=${case%%:*}
  start_run 400
  pid=$(tt_child_pid)
  [ -n "$pid" ] || tt_fail "SIG$signal: no program process"
  kill -"$signal" "$pid"
  status=$(tt_wait_status 5) || tt_fail "SIG$signal did not end the program"
  [ "$status" = "${case#*:}" ] || tt_fail "SIG$signal gave status $status, expected ${case#*:}"
  stop_writer
  check_price_file "SIG$signal"
  # Standard error is the terminal: the last word stands below the restored text. (SIGPIPE
  # is sent here by hand; the terminal still takes the line.)
  tt_wait_text "quotewell: stopped by SIG$signal; " ||
    tt_fail "SIG$signal: no closing line on the terminal"
  check_terminal_back "SIG$signal"
done

# The file size limit: writes past it fail as on a full disk, and the run ends as usual.
start_writer 20
tt_send -l 'clear; echo BEFORE-MARK'
tt_send Enter
tt_wait_text BEFORE-MARK || tt_fail "the shell did not answer"
tt_run "(ulimit -f 0; exec $PROGRAM)"
status=$(tt_wait_status 15) || tt_fail "the run under ulimit -f did not end"
[ "$status" = 255 ] || tt_fail "ulimit -f gave status $status, expected 255"
stop_writer
[ -s "$TT_DIR/D" ] && tt_fail "ulimit -f 0: bytes reached the price file"
check_terminal_back "ulimit -f"

# A crash: the terminal is still given back; the process dies by the signal (139 to the shell).
start_run 400
pid=$(tt_child_pid)
kill -SEGV "$pid"
status=$(tt_wait_status 5) || tt_fail "SIGSEGV did not end the program"
[ "$status" = 139 ] || tt_fail "SIGSEGV gave status $status, expected 139"
stop_writer
# Lines still in the write-behind buffer die with the process; what reached the file is whole.
[ -f "$TT_DIR/D" ] || tt_fail "SIGSEGV: no price file"
lines=$(wc -l <"$TT_DIR/D")
cmp -s <(head -n "$lines" "$TT_DIR/D") <(expected_lines "$lines") ||
  tt_fail "SIGSEGV: the price file's whole lines are not a prefix of the whole"
echo "SIGSEGV: $lines whole price lines"
check_terminal_back "SIGSEGV"

# The terminal closes. The program runs in a window of its own, under a shell that passes the
# hang-up on to it (as an interactive shell does) and then writes down its status.
start_writer 400
cat >"$TT_DIR/hup-wrapper.sh" <<WRAPPER
trap 'kill -HUP \$child' HUP
"$PROGRAM" <&0 &
child=\$!
wait \$child
status=\$?
[ \$status -gt 128 ] && kill -0 \$child 2>/dev/null && { wait \$child; status=\$?; }
echo \$status >"$TT_DIR/hup-status"
WRAPPER
tt_tmux new-window -d -t "$TT_SESSION" -n doomed -c "$TT_DIR" \
  "env TERM=xterm-256color LANG=C.UTF-8 bash $TT_DIR/hup-wrapper.sh"
for _ in $(seq 200); do
  tt_tmux capture-pane -p -t "$TT_SESSION:doomed" 2>/dev/null | grep -qE "$TT_THIRD_QUOTE_ON" && break
  sleep 0.05
done
tt_tmux capture-pane -p -t "$TT_SESSION:doomed" | grep -qE "$TT_THIRD_QUOTE_ON" || tt_fail "the program in the second window did not show a quote"
tt_tmux kill-window -t "$TT_SESSION:doomed"
for _ in $(seq 100); do [ -s "$TT_DIR/hup-status" ] && break; sleep 0.05; done
[ -s "$TT_DIR/hup-status" ] || tt_fail "the program did not end when its terminal closed"
status=$(cat "$TT_DIR/hup-status")
[ "$status" = 129 ] || tt_fail "the closed terminal gave status $status, expected 129"
stop_writer
check_price_file "closed terminal"

# Standard output closed: the run is headless and converts the whole capture.
start_writer 30
tt_send -l 'clear; echo BEFORE-MARK'
tt_send Enter
tt_run "$PROGRAM >&- 2>stderr.txt"
status=$(tt_wait_status 15) || tt_fail "the run with standard output closed did not end"
[ "$status" = 255 ] || tt_fail "standard output closed: status $status, expected 255"
[ -s "$TT_DIR/stderr.txt" ] && tt_fail "standard output closed: messages: $(cat "$TT_DIR/stderr.txt")"
stop_writer
check_price_file "standard output closed" 30
check_terminal_back "standard output closed"

# ... and SIGTERM during that headless run still ends it through the end handling.
start_writer 400
tt_run "$PROGRAM >&-"
for _ in $(seq 100); do [ -s "$TT_DIR/D" ] && break; sleep 0.05; done
sleep 0.3
pid=$(tt_child_pid)
[ -n "$pid" ] || tt_fail "headless: no program process"
kill -TERM "$pid"
status=$(tt_wait_status 5) || tt_fail "SIGTERM did not end the headless run"
[ "$status" = 143 ] || tt_fail "headless SIGTERM gave status $status, expected 143"
stop_writer
check_price_file "headless SIGTERM"

# ... and while it waits on a slow capture without a quote table, so that nothing is shown
# and nothing refreshes the screen: the wait for the capture's bytes still gives way to it.
start_writer 200 chatter
tt_run "$PROGRAM >&-"
sleep 0.5
pid=$(tt_child_pid)
[ -n "$pid" ] || tt_fail "headless without quotes: no program process"
kill -TERM "$pid"
status=$(tt_wait_status 5) || tt_fail "SIGTERM did not end the headless run waiting on its capture"
[ "$status" = 143 ] || tt_fail "headless SIGTERM without quotes gave status $status, expected 143"
stop_writer

# Every standard descriptor closed: the capture must not take one and get the end message.
rm -f "${TT_DIR:?}/DJNR.PRN"
printf 'nothing here\r\n' >"$TT_DIR/DJNR.PRN"
tt_run "$PROGRAM <&- >&- 2>&-"
status=$(tt_wait_status 5) || tt_fail "the run with no standard descriptors did not end"
[ "$status" = 255 ] || tt_fail "no standard descriptors: status $status, expected 255"
[ "$(cat "$TT_DIR/DJNR.PRN")" = $'nothing here\r' ] ||
  tt_fail "no standard descriptors: the capture was changed: $(od -c "$TT_DIR/DJNR.PRN" | head -3)"
echo "all checks passed"
