#!/bin/bash
# A full-screen run whose outputs fail under it, and inputs that never make it wait:
#   standard error to a file whose writes fail (EIO)   the run ends with its status, no key
#     after the last one: the lines for standard error are dropped, no hidden critical-error
#     prompt waits for an answer once the screen is given back
#   the help file on /dev/zero, F1                     SIGTERM ends the run (143) at once
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
command -v strace >/dev/null 2>&1 || {
  echo "strace is not installed: skipped"
  exit 77
}
# strace needs ptrace, which a container may not allow.
strace -f -o /dev/null true 2>/dev/null || {
  echo "strace cannot trace here: skipped"
  exit 77
}
PROGRAM=$(cd "$BUILD" && pwd)/quotewell

tt_start_shell TERM=xterm-256color LANG=C.UTF-8

# run_failing_stderr CASE KEY: the program with /E, standard error to ERR, every write to ERR
# failing with EIO (strace's -P picks the writes that go to that file). KEY, when given, ends
# the final wait. The status must come without any further key.
run_failing_stderr() {
  local what=$1 key=${2:-}
  : >"$TT_DIR/ERR"
  tt_run "strace -f -o /dev/null -P $TT_DIR/ERR -e trace=write -e inject=write:error=EIO $PROGRAM /E 2>ERR"
  if [ -n "$key" ]; then
    tt_wait_text 'No stocks found' 20 || tt_fail "$what: no end message"
    tt_send "$key"
  fi
  status=$(tt_wait_status 15) || tt_fail "$what: the run did not end (a prompt nobody sees?)"
}

# A run that converts: its closing line cannot be written, and is dropped.
printf 'chatter\r\n%s\r\nIBM       11.25\r\n' "$HEADER" >"$TT_DIR/DJNR.PRN"
run_failing_stderr "converted"
[ "$status" = 0 ] || tt_fail "converted: status $status, expected 0"
[ "$(cat "$TT_DIR/D")" = "$(printf '"IBM",11.25\r')" ] || tt_fail "converted: D is wrong"
echo "failing standard error, converted: passed"

# A missing capture: its line cannot be written either; the run still ends with 2.
rm "$TT_DIR/DJNR.PRN"
run_failing_stderr "missing capture" x
[ "$status" = 2 ] || tt_fail "missing capture: status $status, expected 2"
echo "failing standard error, missing capture: passed"

# The help file on /dev/zero: reading it never waits, so only a look for the signal in the
# reading loop can end it.
printf 'nothing\r\n' >"$TT_DIR/DJNR.PRN"
ln -s /dev/zero "$TT_DIR/DARERA.HLP"
tt_run "$PROGRAM"
tt_wait_text 'No stocks found' 20 || tt_fail "help on /dev/zero: no end message"
tt_send F1
sleep 0.5
pid=$(tt_child_pid)
[ -n "$pid" ] || tt_fail "help on /dev/zero: no program process"
kill -TERM "$pid"
status=$(tt_wait_status 5) || tt_fail "help on /dev/zero: SIGTERM did not end the run"
[ "$status" = 143 ] || tt_fail "help on /dev/zero: status $status, expected 143"
echo "help file on /dev/zero, SIGTERM: passed"
exit 0
