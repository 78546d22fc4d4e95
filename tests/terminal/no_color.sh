#!/bin/bash
# NO_COLOR: set and not empty, it gives the monochrome display, cell for cell and colour for
# colour as /M does; /C on the command line wins over it, and an empty NO_COLOR changes nothing.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
tt_need_program
printf 'nothing\r\n' >"$TT_DIR/DJNR.PRN"

# The screen at the final wait of the command line, every cell with its colours.
screen_of() {
  local y
  tt_send -l 'clear'
  tt_send Enter
  sleep 0.2
  tt_run "$1"
  tt_wait_text "$END_MESSAGE" || tt_fail "$1: the end message did not show"
  sleep 0.3
  for ((y = 1; y <= 25; y++)); do tt_row_colours "$y"; done
  tt_send x
  local status
  status=$(tt_wait_status 5) || tt_fail "$1: the key did not end the wait"
  [ "$status" = 255 ] || tt_fail "$1: status $status, expected 255"
}

tt_start_shell TERM=xterm-256color LANG=C.UTF-8
colour=$(screen_of "$PROGRAM")
mono=$(screen_of "$PROGRAM /M")
grep -qF '(97/44)' <<<"$colour" || tt_fail "the plain run is not bright white on blue"
grep -qF '44)' <<<"$mono" && tt_fail "/M shows blue"
[ "$colour" != "$mono" ] || tt_fail "/M looks as the colour display does"

for case in "NO_COLOR=1|mono" "NO_COLOR=yes|mono" "NO_COLOR=1 /C|colour" "NO_COLOR=|colour" \
  "NO_COLOR=1 /C /M|mono" "NO_COLOR=1 /M /C|colour"; do
  words=${case%|*}
  want=${case#*|}
  variable=${words%% *}
  switches=""
  [ "$variable" != "$words" ] && switches=${words#* }
  got=$(screen_of "$variable $PROGRAM $switches")
  [ "$want" = mono ] && expected=$mono || expected=$colour
  [ "$got" = "$expected" ] || tt_fail "$words: not the $want display"
done
echo "all checks passed"
