#!/bin/bash
# What a full-screen run leaves on the terminal once the screen is given back: the lines that
# say what it could not do (a missing capture), or else one closing line on the price file;
# and with /E the status a script can test, also after a quit from the stop window.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init

# The screen without its empty lines.
shown() { tt_capture | sed '/^$/d'; }

# run_full CASE ARGS KEYS...: runs the program in the cleared terminal, waits for the end
# message when KEYS are given and sends them; sets $status.
run_full() {
  local what=$1 args=$2
  shift 2
  tt_send -l 'clear'
  tt_send Enter
  tt_wait_text 'qw-prompt$' 5 || tt_fail "$what: the shell did not clear"
  tt_run "$PROGRAM $args"
  if [ $# -gt 0 ]; then
    tt_wait_text "$END_MESSAGE" 30 || tt_fail "$what: no end message"
    local key
    for key in "$@"; do
      tt_send "$key"
      sleep 0.3
    done
  fi
  status=$(tt_wait_status 30) || tt_fail "$what: the program did not end"
}

# expect_after CASE STATUS EXPECTED-STATUS LINE...: the lines after the command line, up to
# the next prompt, are exactly these.
expect_after() {
  local what=$1 status=$2 expected=$3
  shift 3
  [ "$status" = "$expected" ] || tt_fail "$what: status $status, expected $expected"
  tt_wait_text 'qw-prompt$' 5 || tt_fail "$what: the prompt did not come back"
  sleep 0.2
  local after wanted
  after=$(shown | sed -n '2,$p' | sed '$d')
  wanted=$(printf '%s\n' "$@")
  [ "$after" = "$wanted" ] || tt_fail "$what: the terminal shows [$after], expected [$wanted]"
  echo "$what: passed"
}

tt_start_shell TERM=xterm-256color LANG=C.UTF-8

# A missing capture: the end message is on the screen; once a key ends the run, the terminal
# says why there were no stocks, and no closing line stands in its place.
run_full "missing capture" "" x
expect_after "missing capture" "$status" 255 "quotewell: cannot open the capture DJNR.PRN: no such file"
run_full "missing capture with /E" "/E" x
expect_after "missing capture with /E" "$status" 2 "quotewell: cannot open the capture DJNR.PRN: no such file"

# A quit from the stop window at the end-message wait is an interruption: 130 with /E; the
# run's lines still stand, and the last one says it was stopped.
run_full "stop window quit with /E" "/E" C-c Escape
expect_after "stop window quit with /E" "$status" 130 \
  "quotewell: cannot open the capture DJNR.PRN: no such file" "quotewell: stopped at Ctrl-C"
printf 'no quotes here\r\n' >"$TT_DIR/DJNR.PRN"
run_full "stop window quit without quotes" "" C-c Escape
expect_after "stop window quit without quotes" "$status" 0 \
  "quotewell: stopped at Ctrl-C; no price file written"

# A good run ends by itself with one line on what it wrote.
cp "$SOURCE/examples/DJNR.PRN" "$TT_DIR/"
run_full "the example" "/E"
expect_after "the example" "$status" 0 "quotewell: 5 price lines written to D."
printf 'INPUT=ONE.PRN\r\n' >"$TT_DIR/IN"
printf 'x\r\n%s\r\nONE       12.5\r\n' "$HEADER" >"$TT_DIR/ONE.PRN"
printf 'OUTPUT=one.qif\r\n' >"$TT_DIR/OUTQ"
run_full "one quote" ""
expect_after "one quote" "$status" 255 "quotewell: 1 price line written to one.qif"
printf 'OUTPUT=none\r\n' >"$TT_DIR/OUTQ"
run_full "output off" "/E"
expect_after "output off" "$status" 0 "quotewell: no price file written"
# A switch value not taken is said, and the run still ends with its closing line.
rm -f "$TT_DIR/IN" "$TT_DIR/OUTQ"
run_full "X=abc" "X=abc /E"
expect_after "X=abc" "$status" 0 \
  "quotewell: X=abc: not a number of kilobytes; the memory pool keeps its 256 KB" \
  "quotewell: 5 price lines written to D."
echo "all checks passed"
