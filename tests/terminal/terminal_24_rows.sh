#!/bin/bash
# A terminal of 80 columns or more and exactly 24 rows shows display rows 2 to 25: the main
# screen, the stop window, the halt window and the shipped help pages appear cell for cell as
# on an 80x25 terminal, one row higher, and a resize either way keeps them so. Only while a help
# page of 25 rows is up (the one thing that draws on row 1) does it show the notice instead.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
HELPC=$BUILD/tools/helpc/helpc
tt_need_program
[ -x "$HELPC" ] || tt_fail "$HELPC is not built"

# The pane, one line per row: the row's text, then its colours cell by cell (characters left
# out), with the time of a halt report masked, since a minute may pass between two captures.
snapshot() {
  local rows y text
  rows=$(tt_tmux display-message -p -t "$TT_SESSION" '#{pane_height}')
  text=$(tt_capture | sed -E 's/[ 0-9][0-9]:[0-9][0-9] [AP]M/..:.. .M/')
  for ((y = 1; y <= rows; y++)); do
    printf '%s|%s\n' "$(sed -n "${y}p" <<<"$text")" "$(tt_row_colours "$y" | LC_ALL=C.UTF-8 sed 's/)./)/g')"
  done
}
# The reference at 80x25 shifted up one row: its row 1 must be blank, and is left out.
shifted() {  # shifted REFERENCE [MARGIN]: rows 2 to 25, each with a left margin of MARGIN blanks
  local margin=${2:-0} pad colours
  [ "$(head -n 1 <<<"$1" | cut -d'|' -f1)" = "" ] || tt_fail "display row 1 is not blank at 80x25"
  pad=$(printf '%*s' "$margin" '')
  colours=""
  [ "$margin" -gt 0 ] && colours=$(printf '(40)%.0s' $(seq "$margin"))  # as snapshot gives them
  tail -n +2 <<<"$1" | while IFS='|' read -r text cells; do
    [ -n "$text" ] && text="$pad$text"
    [ -n "$cells" ] && cells="$colours$cells"
    printf '%s|%s\n' "$text" "$cells"
  done
}
expect_screen() {  # expect_screen WHAT WANTED: the pane comes to show WANTED
  local got
  for _ in $(seq 60); do
    got=$(snapshot)
    [ "$got" = "$2" ] && return 0
    sleep 0.05
  done
  diff <(echo "$2") <(echo "$got") | head -n 20
  tt_fail "$1: the screen differs from the 80x25 one shifted up a row"
}
start_program() {  # start_program [ARG...]: a clear pane, then the program
  tt_send -l 'clear'
  tt_send Enter
  sleep 0.2
  tt_run "$PROGRAM $*"
}
end_with_key() {  # end_with_key WHAT [STATUS]: a key ends the run with STATUS (255)
  tt_send x
  local status
  status=$(tt_wait_status 5) || tt_fail "$1: the key did not end the run"
  [ "$status" = "${2:-255}" ] || tt_fail "$1: status $status after the key, expected ${2:-255}"
}

printf 'nothing\r\n' >"$TT_DIR/DJNR.PRN"
tt_start_shell TERM=xterm-256color LANG=C.UTF-8

# The main screen at its final wait: the 80x25 reference, then a run started at 80x24, then
# one at 120x24 (centred across, shifted up), then resizes both ways while it waits.
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "80x25: the end message did not show"
sleep 0.3
main=$(snapshot)
end_with_key "80x25"
tt_resize 80 24
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "80x24: the end message did not show"
expect_screen "main screen at 80x24" "$(shifted "$main")"
tt_resize 80 25
expect_screen "main screen resized to 80x25" "$main"
tt_resize 80 24
expect_screen "main screen resized back to 80x24" "$(shifted "$main")"
end_with_key "80x24"
tt_resize 120 24
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "120x24: the end message did not show"
expect_screen "main screen at 120x24" "$(shifted "$main" 20)"
end_with_key "120x24"

# The stop window over the final wait, at 80x25 and then resized to 80x24 and back.
tt_resize 80 25
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "stop: the end message did not show"
tt_send C-c
tt_wait_text 'Press Esc to quit program, Enter to continue' 5 || tt_fail "no stop window"
sleep 0.3
stop=$(snapshot)
tt_resize 80 24
expect_screen "stop window at 80x24" "$(shifted "$stop")"
tt_resize 80 25
expect_screen "stop window resized to 80x25" "$stop"
tt_resize 80 24
tt_send Enter
expect_screen "after the stop window at 80x24" "$(shifted "$main")"
end_with_key "stop"

# The halt window (a memory pool too small for a line read), started at 80x24.
{
  printf 'first\r\n%s\r\n' "$HEADER"
  printf 'IBM       52.375\r\n'
} >"$TT_DIR/DJNR.PRN"
tt_resize 80 25
start_program X=2
tt_wait_text 'Press any key to continue' 5 || tt_fail "80x25: no halt window"
sleep 0.3
halt=$(snapshot)
end_with_key "halt at 80x25"
tt_resize 80 24
start_program X=2
tt_wait_text 'Press any key to continue' 5 || tt_fail "80x24: no halt window"
expect_screen "halt window at 80x24" "$(shifted "$halt")"
end_with_key "halt at 80x24"

# The shipped help: its start page and its tallest page (23 rows with the shadow, rows 2 to
# 24) show at 80x24 as at 80x25.
printf 'nothing\r\n' >"$TT_DIR/DJNR.PRN"
cp "$BUILD/DARERA.HLP" "$TT_DIR/"
for size in 80x25 80x24; do
  tt_resize "${size%x*}" "${size#*x}"
  start_program
  tt_wait_text "$END_MESSAGE" || tt_fail "help at $size: the end message did not show"
  tt_send F1
  tt_wait_text 'Quotewell help' 5 || tt_fail "help at $size: F1 showed no start page"
  sleep 0.3
  if [ "$size" = 80x25 ]; then start_page=$(snapshot); else
    expect_screen "help start page at 80x24" "$(shifted "$start_page")"
  fi
  tt_send Tab Tab Tab Tab Enter
  tt_wait_text 'Switches on the command line' 5 || tt_fail "help at $size: no switches page"
  sleep 0.3
  if [ "$size" = 80x25 ]; then tallest=$(snapshot); else
    expect_screen "help switches page at 80x24" "$(shifted "$tallest")"
  fi
  tt_send Escape
  tt_wait_gone 'Switches on the command line' || tt_fail "help at $size: Esc did not close help"
  end_with_key "help at $size"
done
rm "$TT_DIR/DARERA.HLP"

# A help file with a page of 25 rows, which stands at row 1: at 80x24 the notice shows while
# it is up, and the display again when a shorter page or the main screen replaces it.
cat >"$TT_DIR/tall.hs" <<'EOF'
colour 1F
dropshadow none
page HELP1
size 25 80
text
  A page of 25 rows  [Short page>SHORT]
end
page SHORT
size 5 40
text
  A short page  [Tall page>HELP1]
end
EOF
"$HELPC" --strict "$TT_DIR/tall.hs" -o "$TT_DIR/DARERA.HLP" || tt_fail "helpc refused the tall page"
tt_resize 80 24
start_program
tt_wait_text "$END_MESSAGE" || tt_fail "tall page: the end message did not show"
tt_send F1
tt_wait_notice 80x24 || tt_fail "the page of 25 rows at 80x24: not the notice: $(tt_shown_text)"
tt_resize 80 25
tt_wait_text 'A page of 25 rows' 5 || tt_fail "the page of 25 rows did not show at 80x25"
[ "$(tt_capture | head -n 1)" = '  A page of 25 rows  Short page' ] ||
  tt_fail "the page of 25 rows is not on row 1 at 80x25"
tt_resize 80 24
tt_wait_notice 80x24 || tt_fail "the page of 25 rows resized back to 80x24: not the notice"
tt_send Enter
tt_wait_text 'A short page' 5 || tt_fail "a short page after the tall one: no display at 80x24"
[ "$(tt_capture | head -n 1)" = '  A short page  Tall page' ] ||
  tt_fail "the short page is not on the terminal's top row (display row 2)"
tt_capture | grep -qF "$END_MESSAGE" || tt_fail "the main screen is not under the short page"
tt_send PageUp
tt_wait_notice 80x24 || tt_fail "PgUp to the page of 25 rows: not the notice"
tt_send Escape
expect_screen "main screen after the page of 25 rows" "$(shifted "$main")"
[ -s "$TT_DIR/status" ] && tt_fail "the page of 25 rows ended the run"
end_with_key "tall page"
echo "all checks passed"
