#!/bin/bash
# The critical-error prompt in a real terminal: a price file on a read-only file system is
# found write-protected when the start-up cuts it; the prompt offers Retry and Abort only.
# Retry once the file system is writable again goes on and writes the price lines; Abort ends
# the program with status 255 and gives the shell back its terminal. Without a terminal the
# same fault is an ordinary failure: no prompt, no wait, the price file left as it was.
# Needs to mount a file system (root in a machine that allows it); skips otherwise.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
PRICES='"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'
RO=$TT_DIR/ro
mkdir "$RO"

mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$RO" 2>/dev/null
  tt_cleanup
}
trap cleanup EXIT

if mount -t tmpfs -o size=1m tmpfs "$RO" 2>/dev/null && mount -o remount,ro "$RO" 2>/dev/null; then
  mounted=tmpfs
  writable() { mount -o remount,rw "$RO"; }
  read_only() { mount -o remount,ro "$RO"; }
else
  [ -n "$(findmnt -n "$RO" 2>/dev/null)" ] && umount "$RO" 2>/dev/null
  if mount --bind "$RO" "$RO" 2>/dev/null && mount -o remount,bind,ro "$RO" 2>/dev/null; then
    mounted=bind
    writable() { mount -o remount,bind,rw "$RO"; }
    read_only() { mount -o remount,bind,ro "$RO"; }
  else
    [ -n "$(findmnt -n "$RO" 2>/dev/null)" ] && umount "$RO" 2>/dev/null
    echo "cannot mount a read-only file system here (neither tmpfs nor a bind mount): skipped"
    exit 77
  fi
fi

# A price file with an old line on the read-only file system, named by OUTQ.
old_prices() {
  writable || tt_fail "cannot make $RO writable"
  printf 'old line\r\n' >"$RO/D"
  read_only || tt_fail "cannot make $RO read-only"
}
same_bytes() { [ "$(od -An -c <"$1")" = "$(printf "$2" | od -An -c)" ]; }

cp "$SOURCE/examples/DJNR.PRN" "$TT_DIR/"
printf 'OUTPUT=RO\\D.\r\n' >"$TT_DIR/OUTQ"

# Headless first: the fault is not a prompt, the run ends normally and leaves the file alone.
old_prices
status=0
(cd "$TT_DIR" && timeout 20 "$PROGRAM" </dev/null >"$TT_DIR/out" 2>"$TT_DIR/err") || status=$?
[ "$status" = 255 ] || tt_fail "headless: status $status with a read-only price file, expected 255"
[ -s "$TT_DIR/out" ] && tt_fail "headless: the program wrote to standard output: $(cat "$TT_DIR/out")"
[ "$(cat "$TT_DIR/err")" = 'quotewell: cannot empty the price file RO\D.: the disk is write-protected' ] ||
  tt_fail "headless: standard error holds [$(cat "$TT_DIR/err")], not the write-protected price file"
same_bytes "$RO/D" 'old line\r\n' || tt_fail "headless: the read-only price file changed"
rm -f "${TT_DIR:?}/out" "${TT_DIR:?}/err"

expect_prompt() {  # the prompt for a write-protected disk, with Retry and Abort only
  tt_wait_text 'Error on disk C: during write' 30 || tt_fail "$1: no critical-error prompt"
  local screen
  screen=$(tt_capture)
  grep -qF 'Write to write-protected disk' <<<"$screen" || tt_fail "$1: the prompt lacks its error text"
  grep -qF '(R)etry  - After Correcting Error' <<<"$screen" || tt_fail "$1: the prompt lacks Retry"
  grep -qF '(A)bort  - End This Program!' <<<"$screen" || tt_fail "$1: the prompt lacks Abort"
  grep -qF 'Action:' <<<"$screen" || tt_fail "$1: the prompt lacks Action:"
  grep -qF '(I)gnore' <<<"$screen" && tt_fail "$1: a disk error offers Ignore"
  # Row 10 from column 14, inside the frame that starts at column 12.
  sed -n 10p <<<"$screen" | grep -q '^           ║ Error on disk C: during write ' ||
    tt_fail "$1: the prompt's first line is not on row 10 from column 14"
  return 0
}

prompt_gone() {
  local i
  for i in $(seq 100); do
    tt_capture | grep -qF '(R)etry  - After Correcting Error' || return 0
    sleep 0.05
  done
  return 1
}

tt_start_shell TERM=xterm-256color LANG=C.UTF-8
tt_run "stty -g > stty.before"
[ "$(tt_wait_status 5)" = 0 ] || tt_fail "stty did not run"

# Retry: first while the file system is still read-only (the fault comes again), then after
# making it writable (the run goes on and writes the price file from its start).
old_prices
tt_run "$PROGRAM"
expect_prompt "the first run"
tt_send i
sleep 0.5
expect_prompt "after I, which is not offered"
tt_send r
sleep 0.5
expect_prompt "Retry while still read-only"
same_bytes "$RO/D" 'old line\r\n' || tt_fail "the read-only price file changed before Retry"
writable || tt_fail "cannot make $RO writable"
tt_send R
status=$(tt_wait_status 30) || tt_fail "the run did not end after Retry"
[ "$status" = 255 ] || tt_fail "status $status after Retry, expected 255"
same_bytes "$RO/D" "$PRICES" || tt_fail "after Retry the price file holds [$(cat "$RO/D")]"
tt_wait_text 'qw-prompt$' 5 || tt_fail "the shell prompt did not come back after Retry"

# Abort: the program ends at the prompt, the price file keeps its old line.
old_prices
tt_send -l clear
tt_send Enter
tt_run "$PROGRAM"
expect_prompt "the second run"
tt_send a
status=$(tt_wait_status 10) || tt_fail "Abort did not end the program"
[ "$status" = 255 ] || tt_fail "status $status after Abort, expected 255"
prompt_gone || tt_fail "the prompt stayed on the screen after Abort"
# What the run could not do stays on the terminal, after the screen is given back.
tt_capture | grep -qxF 'quotewell: Error on disk C: during write: Write to write-protected disk; Abort' ||
  tt_fail "after Abort the terminal does not say why: $(tt_capture | sed '/^$/d')"
tt_wait_text 'qw-prompt$' 5 || tt_fail "the shell prompt did not come back after Abort"
same_bytes "$RO/D" 'old line\r\n' || tt_fail "after Abort the price file holds [$(cat "$RO/D")]"
cmp -s "$SOURCE/examples/DJNR.PRN" "$TT_DIR/DJNR.PRN" || tt_fail "the capture changed"
tt_run "stty -g > stty.after"
[ "$(tt_wait_status 5)" = 0 ] || tt_fail "stty did not run after Abort"
cmp -s "$TT_DIR/stty.before" "$TT_DIR/stty.after" ||
  tt_fail "the terminal settings differ after Abort: $(cat "$TT_DIR/stty.before") / $(cat "$TT_DIR/stty.after")"
tt_run "echo typed-\$((40 + 2))"
tt_wait_text "typed-42" 5 || tt_fail "the shell does not echo after Abort"
echo "all checks passed ($mounted mount)"
