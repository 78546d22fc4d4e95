#!/bin/bash
# The display in terminals of other sizes than 80x25: centred in a larger one, cell for cell
# as at 80x25, the rest black, and moved by a resize; a plain notice of the size needed in a
# smaller one (but 80x24, terminal_24_rows.sh), where the run converts and keys work as usual,
# and the display as soon as the terminal is large enough.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
tt_need_program
ESC=$'\e'

row() { sed -n "${1}p"; }
row_colours() { tt_row_colours "$@"; }
start_program() {
  tt_send -l 'clear'
  tt_send Enter
  tt_run "$PROGRAM"
}
end_with_key() {  # end_with_key WHAT: a key ends the final wait with 255
  tt_send x
  local status
  status=$(tt_wait_status 5) || tt_fail "$1: the key did not end the wait"
  [ "$status" = 255 ] || tt_fail "$1: status $status after the key, expected 255"
}
# The display as a terminal of COLUMNS x ROWS shows it: blank rows above, the left margin.
expect_centred() {  # expect_centred WHAT COLUMNS ROWS
  local top=$((($3 - 25) / 2)) left=$((($2 - 80) / 2)) margin screen y want
  margin=$(printf '%*s' "$left" '')
  screen=$(tt_capture)
  for ((y = 1; y <= $3; y++)); do
    want=""
    if ((y > top && y <= top + 25)); then
      want=$(row $((y - top)) <<<"$reference")
      [ -n "$want" ] && want="$margin$want"
    fi
    [ "$(row "$y" <<<"$screen")" = "$want" ] ||
      tt_fail "$1: row $y is '$(row "$y" <<<"$screen")', expected '$want'"
  done
}

printf 'nothing\r\n' >"$TT_DIR/DJNR.PRN"
tt_start_shell TERM=xterm-256color LANG=C.UTF-8

# The reference: the final wait at 80x25.
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "80x25: the end message did not show"
reference=$(tt_capture)
reference_colours=()
for ((y = 1; y <= 25; y++)); do reference_colours[y]=$(row_colours "$y"); done
# expect_reference WHAT: an 80x25 pane comes to show the reference screen, text and colours
expect_reference() {
  for _ in $(seq 40); do
    [ "$(tt_capture)" = "$reference" ] && break
    sleep 0.05
  done
  expect_centred "$1" 80 25
  for ((y = 1; y <= 25; y++)); do
    [ "$(row_colours "$y")" = "${reference_colours[y]}" ] ||
      tt_fail "$1: the colours of row $y differ: $(row_colours "$y" | cat -v)"
  done
}
end_with_key "80x25"

# 120x40: rows 8 to 32, columns 21 to 100, the same cells; black around them.
tt_resize 120 40
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "120x40: the end message did not show"
sleep 0.2
expect_centred "120x40" 120 40
for ((y = 1; y <= 25; y++)); do
  want=${reference_colours[y]}
  got=$(row_colours $((y + 7)))
  [ -z "$want" ] && { [ -z "$got" ] || tt_fail "120x40: display row $y is not blank"; } && continue
  black=$(printf '(40) %.0s' $(seq 20))  # the left margin: 20 black blanks
  [ "${got:0:${#black}}" = "$black" ] || tt_fail "120x40: the margin of display row $y is not black"
  [ "${got:${#black}}" = "$want" ] || tt_fail "120x40: the colours of display row $y differ"
done
# A resize moves the display to the middle of the new size.
tt_resize 100 30
sleep 0.5
expect_centred "resized to 100x30" 100 30
end_with_key "120x40"

# 60x20: the notice; a resize to 80x25 brings the display, with nothing left of the notice.
tt_resize 60 20
start_program
tt_wait_notice 60x20 || tt_fail "60x20: not just the notice on the screen"
[ -s "$TT_DIR/status" ] && tt_fail "60x20: the program ended by itself ($(cat "$TT_DIR/status"))"
tt_resize 80 25
expect_reference "60x20 resized to 80x25"
end_with_key "60x20 resized to 80x25"

# Keys are read while the notice shows: a key ends the final wait.
tt_resize 60 20
start_program
tt_wait_notice 60x20 || tt_fail "60x20: no notice before the key"
end_with_key "60x20"

# One short of the size either way, and the smallest pane: the notice, or what of it fits.
for size in 79x25 79x24 80x23 1x1; do
  tt_resize "${size%x*}" "${size#*x}"
  start_program
  if [ "$size" = 1x1 ]; then
    sleep 1
    [ "$(tt_capture | head -c 1)" = Q ] || tt_fail "1x1: not the notice's first letter"
  else
    tt_wait_notice "$size" || tt_fail "$size: not the notice: $(tt_shown_text)"
  fi
  end_with_key "$size"
done

# A resize storm while the help window is up, through sizes too small and too large: at 80x25
# the page is whole, and Esc leaves the display exactly as before help.
tt_resize 80 25
cp "$BUILD/DARERA.HLP" "$TT_DIR/"
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "storm: the end message did not show"
tt_send F1
tt_wait_text 'Quotewell help' 5 || tt_fail "storm: F1 did not show help"
sleep 0.2
help_page=$(tt_capture)
for i in $(seq 30); do
  tt_resize $((1 + i * 5)) $((1 + i * 2 % 45))
  sleep 0.02
done
tt_resize 80 25
for _ in $(seq 40); do
  [ "$(tt_capture)" = "$help_page" ] && break
  sleep 0.05
done
[ "$(tt_capture)" = "$help_page" ] || tt_fail "storm: the help page is not whole at 80x25"
tt_send Escape
expect_reference "storm: after help"
end_with_key "storm"
rm -f "$TT_DIR/DARERA.HLP"
tt_resize 60 20

# A run with quotes converts as in a large terminal and ends by itself.
{
  printf 'first\r\n'
  for i in $(seq 200); do printf '%s\r\n%-10s%2d.125\r\n' "$HEADER" "T$i" $((i % 90 + 10)); done
} >"$TT_DIR/DJNR.PRN"
start_program
status=$(tt_wait_status 20) || tt_fail "60x20: a run with quotes did not end by itself"
[ "$status" = 255 ] || tt_fail "60x20: status $status after a run with quotes"
[ "$(wc -l <"$TT_DIR/D")" = 200 ] || tt_fail "60x20: $(wc -l <"$TT_DIR/D") price lines, expected 200"
[ "$(sed -n 200p "$TT_DIR/D")" = $'"T200",30.125\r' ] ||
  tt_fail "60x20: last price line '$(sed -n 200p "$TT_DIR/D")'"
echo "all checks passed"
