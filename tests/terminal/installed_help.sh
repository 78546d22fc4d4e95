#!/bin/bash
# The installed program finds its installed help: quotewell, run from PATH in an empty folder,
# shows the start page of bin/DARERA.HLP on F1 at the end message; Esc closes help and the
# next key ends the run with status 255.
set -u
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/terminal/lib.sh" || exit 1
tt_init
TT_SOCKET="qwinst$$"

prefix="$TT_DIR/prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$TT_DIR/install.log" 2>&1 ||
  tt_fail "cmake --install failed: $(cat "$TT_DIR/install.log")"
[ -f "$prefix/bin/DARERA.HLP" ] || tt_fail "the install has no bin/DARERA.HLP"
rundir="$TT_DIR/run"
mkdir "$rundir"
: >"$rundir/DJNR.PRN"

PATH="$prefix/bin:$PATH" tt_start_shell TERM=xterm-256color LANG=C.UTF-8
tt_send -l "cd '$rundir' && quotewell; echo status=\$? > '$TT_DIR/statusfile'"
tt_send Enter
tt_wait_text 'No stocks found' 10 || tt_fail "the end message did not show"
tt_send F1
tt_wait_text 'Quotewell turns a quote capture saved from DJNR' 5 ||
  tt_fail "F1 did not show the start page of the installed help"
tt_send Escape
for _ in $(seq 40); do tt_capture | grep -qF 'Quotewell help' || break; sleep 0.05; done
tt_capture | grep -qF 'Quotewell help' && tt_fail "Esc did not close help"
tt_capture | grep -qF 'No stocks found' || tt_fail "the end message is gone after help"
[ -e "$TT_DIR/statusfile" ] && tt_fail "closing help ended the program"
tt_send x
for _ in $(seq 100); do [ -s "$TT_DIR/statusfile" ] && break; sleep 0.05; done
[ -s "$TT_DIR/statusfile" ] || tt_fail "the key after help did not end the program"
status=$(cat "$TT_DIR/statusfile")
[ "$status" = status=255 ] || tt_fail "$status, expected status=255"
leftovers=$(cd "$rundir" && ls -A)
[ "$leftovers" = DJNR.PRN ] || tt_fail "the run left files behind: $leftovers"
echo "all checks passed"
