#!/bin/bash
# The program finds the terminal's description where the machine keeps it, in the shared build
# and in the static one (whose ncurses is linked in): in $TERMINFO, in $TERMINFO_DIRS and in
# ~/.terminfo, under a name no system folder holds; and it looks in each of the system folders,
# /etc/terminfo, /lib/terminfo and /usr/share/terminfo, for a name it finds in none of them.
# Without the description it runs headless, so the screen tells the two apart.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
tt_need_program
command -v tic >/dev/null 2>&1 && command -v infocmp >/dev/null 2>&1 || {
  echo "tic or infocmp is not installed: skipped"
  exit 77
}

# xterm-256color's description under a name of its own, compiled into FOLDER.
describe_in() {  # describe_in FOLDER
  mkdir -p "$1"
  infocmp -x xterm-256color | sed '/^xterm-256color|/s/^xterm-256color|/qw-private-term|/' |
    tic -x -o "$1" - 2>/dev/null || tt_fail "tic could not compile the description into $1"
}

# A capture without quotes: in a terminal the end message waits for a key; headless the run
# ends at once.
printf 'nothing\r\nto convert\r\n' >"$TT_DIR/DJNR.PRN"

shows_screen() {  # shows_screen WHAT VAR=VALUE...: the program draws its screen and ends on a key
  local what=$1
  shift
  tt_start_shell TERM=qw-private-term LANG=C.UTF-8 "$@"
  tt_run "$PROGRAM"
  tt_wait_text 'No stocks found' || tt_fail "$what: the end message did not show"
  tt_send x
  local status
  status=$(tt_wait_status 5) || tt_fail "$what: the program did not end on a key"
  [ "$status" = 255 ] || tt_fail "$what: status $status after the key, expected 255"
}

# Without the description anywhere, the same run is headless: no screen, no key wait.
tt_start_shell TERM=qw-private-term LANG=C.UTF-8
# Each case below starts a shell of its own in place of the last. Killing the last session
# would end the server while the next session connects to it, so the server stays up.
tt_tmux set-option -g exit-empty off
tt_run "$PROGRAM"
status=$(tt_wait_status 5) || tt_fail "no description: the run did not end by itself"
[ "$status" = 255 ] || tt_fail "no description: status $status, expected 255"
tt_capture | grep -qF 'Corvane Software' && tt_fail "no description: the screen was drawn"

describe_in "$TT_DIR/terminfo"
shows_screen '$TERMINFO' TERMINFO="$TT_DIR/terminfo"
shows_screen '$TERMINFO_DIRS' TERMINFO_DIRS="$TT_DIR/nothing:$TT_DIR/terminfo"
rm -rf "${TT_DIR:?}/terminfo"
describe_in "$TT_DIR/.terminfo"  # HOME is TT_DIR in the pane
shows_screen '~/.terminfo'
rm -rf "${TT_DIR:?}/.terminfo"

# The system folders: each is looked in for a name none of them holds.
if command -v strace >/dev/null 2>&1; then
  tt_start_shell TERM=qw-absent-term LANG=C.UTF-8
  tt_run "strace -f -o trace $PROGRAM"
  status=$(tt_wait_status 10) || tt_fail "system folders: the run did not end"
  for folder in /etc/terminfo /lib/terminfo /usr/share/terminfo; do
    grep -qF "\"$folder/q/qw-absent-term\"" "$TT_DIR/trace" ||
      grep -qF "\"$folder/71/qw-absent-term\"" "$TT_DIR/trace" ||
      tt_fail "system folders: the program did not look in $folder"
  done
else
  echo "strace is not installed: the system folders are not checked"
fi
exit 0
