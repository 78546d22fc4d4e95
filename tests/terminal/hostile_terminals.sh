#!/bin/bash
# The program in unfriendly surroundings, each time with a capture that holds no quote, so that
# it shows the end message and waits for a key:
#
#   TERM unset, TERM=dumb      headless: ends at once, the end message on standard error, 255
#   TERM=vt100, xterm-mono     no colours: the screen shows in monochrome; a key ends with 255
#   LANG=C, LC_ALL=C           no UTF-8: the frame in the terminal's line drawing; usable
#   a 40x10 pane               the notice of the size needed; a key ends with 255
#   20 resizes during the wait the window is whole again at 80x25
#   PATH empty, 10,000 chars,  F1 finds the help file when its folder is on PATH within the
#   an entry that is a file    first 255 characters, else "No help is available"; never a crash
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
tt_need_program
[ -f "$BUILD/DARERA.HLP" ] || tt_fail "$BUILD/DARERA.HLP is not built"
ESC=$'\e'
printf 'nothing\r\nto convert\r\n' >"$TT_DIR/DJNR.PRN"
mkdir "$TT_DIR/helpdir"
cp "$BUILD/DARERA.HLP" "$TT_DIR/helpdir/"

row() { sed -n "${1}p"; }

mark_screen() {
  tt_send -l 'clear; echo BEFORE-MARK'
  tt_send Enter
  tt_wait_text BEFORE-MARK || tt_fail "the shell did not answer"
}

wait_end_message() {  # wait_end_message WHAT
  tt_wait_text 'No stocks found' 10 || tt_fail "$1: the end message did not show"
}

end_with_key() {  # end_with_key WHAT [KEY]: the key ends the wait with 255, the prompt is back
  tt_send "${2:-x}"
  local status
  status=$(tt_wait_status 5) || tt_fail "$1: the key did not end the program"
  [ "$status" = 255 ] || tt_fail "$1: status $status after the key, expected 255"
  if [ -n "${NO_ALTERNATE_SCREEN:-}" ]; then
    # Nothing to go back to: the display is cleared; the run's closing line and the prompt
    # stand at its top.
    [ "$(tt_capture | sed '/^$/d')" = $'quotewell: no price file written\nqw-prompt$' ] ||
      tt_fail "$1: the display was not cleared: [$(tt_capture | sed '/^$/d')]"
  else
    tt_wait_text BEFORE-MARK 5 || tt_fail "$1: the screen from before did not come back"
  fi
  [ "$(tt_tmux display-message -p -t "$TT_SESSION" '#{cursor_flag}')" = 1 ] ||
    tt_fail "$1: the cursor is hidden after the end"
  echo "$1: passed"
}

tt_start_shell TERM=xterm-256color LANG=C.UTF-8

# Headless: no terminal to use, so no wait either.
for term in unset dumb; do
  mark_screen
  if [ "$term" = unset ]; then
    tt_run "env -u TERM $PROGRAM 2>err.txt"
  else
    tt_run "TERM=dumb $PROGRAM 2>err.txt"
  fi
  status=$(tt_wait_status 3) || tt_fail "TERM $term: the program waited"
  [ "$status" = 255 ] || tt_fail "TERM $term: status $status, expected 255"
  # The end message nobody could answer is said as the run's own line instead.
  [ "$(cat "$TT_DIR/err.txt")" = "quotewell: no quote table in DJNR.PRN" ] ||
    tt_fail "TERM $term: standard error: $(cat "$TT_DIR/err.txt")"
  tt_capture | grep -qF 'Quotewell v1.0' && tt_fail "TERM $term: the screen was drawn"
  echo "TERM $term: passed"
done

# Terminals without colour: the frame shows, and no colour is sent. vt100 has no alternate
# screen either.
for term in vt100 xterm-mono; do
  NO_ALTERNATE_SCREEN=
  [ "$term" = vt100 ] && NO_ALTERNATE_SCREEN=1
  mark_screen
  tt_run "TERM=$term $PROGRAM"
  wait_end_message "TERM=$term"
  screen=$(tt_capture)
  row 12 <<<"$screen" | grep -qF '╔═════' || tt_fail "TERM=$term: no frame on row 12"
  row 16 <<<"$screen" | grep -qF 'Quicken Output File=D.' || tt_fail "TERM=$term: no labels"
  tt_capture_colours | grep -qE "${ESC}\[(3|4|9|10)[0-7]m" && tt_fail "TERM=$term: colours were sent"
  end_with_key "TERM=$term"
done
NO_ALTERNATE_SCREEN=

# No UTF-8: the frame falls back to line drawing (tmux shows the line characters, or their
# letters) or ASCII; the labels and the end message stay readable.
for locale in LANG=C LC_ALL=C; do
  mark_screen
  tt_run "env -u LANG $locale $PROGRAM"
  wait_end_message "$locale"
  screen=$(tt_capture)
  top=$(row 12 <<<"$screen")
  [[ "$top" =~ ^(lqqqq|┌────|\+----|╔════) ]] || tt_fail "$locale: row 12 is no frame: '$top'"
  row 20 <<<"$screen" | grep -qF "$END_MESSAGE" || tt_fail "$locale: the end message is not whole"
  row 13 <<<"$screen" | grep -qF 'Corvane Software - Quotewell v1.0' || tt_fail "$locale: no title"
  end_with_key "$locale" Escape
done

# A 40x10 pane: the notice of the size needed, wrapped, no crash; a key ends the wait.
tt_tmux resize-window -t "$TT_SESSION" -x 40 -y 10
mark_screen
tt_run "$PROGRAM"
for _ in $(seq 100); do
  [ "$(tt_tmux display-message -p -t "$TT_SESSION" '#{alternate_on}')" = 1 ] && break
  sleep 0.05
done
# The notice wraps at blanks: its rows joined read it whole.
tt_wait_notice 40x10 || tt_fail "40x10: not the whole notice of the size needed"
sleep 0.5
[ -s "$TT_DIR/status" ] && tt_fail "40x10: the program ended by itself ($(cat "$TT_DIR/status"))"
end_with_key "40x10"
tt_tmux resize-window -t "$TT_SESSION" -x 80 -y 25

# A resize storm during the wait; afterwards the window is whole at 80x25.
mark_screen
tt_run "$PROGRAM"
wait_end_message "resize storm"
for i in $(seq 20); do
  tt_tmux resize-window -t "$TT_SESSION" -x $((30 + i * 4)) -y $((8 + i % 17))
  sleep 0.02
done
tt_tmux resize-window -t "$TT_SESSION" -x 80 -y 25
sleep 0.5
expected_rows=(
  12 "╔══════════════════════════════════════════════════════════════════════════════╗"
  13 "║    Corvane Software - Quotewell v1.0                                         ║"
  15 "║               Input File=DJNR.PRN                                        F1  ║"
  16 "║      Quicken Output File=D.                                             Help ║"
  19 "║ Ticker     Close     Open      High      Low       Last      Vol             ║"
  20 "║ $END_MESSAGE                  ║"
  21 "╚══════════════════════════════════════════════════════════════════════════════╝"
)
for _ in $(seq 40); do
  screen=$(tt_capture)
  whole=1
  for ((k = 0; k < ${#expected_rows[@]}; k += 2)); do
    [ "$(row "${expected_rows[k]}" <<<"$screen")" = "${expected_rows[k + 1]}" ] || whole=0
  done
  [ "$whole" = 1 ] && break
  sleep 0.1
done
for ((k = 0; k < ${#expected_rows[@]}; k += 2)); do
  [ "$(row "${expected_rows[k]}" <<<"$screen")" = "${expected_rows[k + 1]}" ] ||
    tt_fail "resize storm: row ${expected_rows[k]} is not whole"
done
[ "$(row 1 <<<"$screen")" = "" ] || tt_fail "resize storm: row 1 is not blank: '$(row 1 <<<"$screen")'"
end_with_key "resize storm"

# PATH: the help search along it. Each case: F1 gives the help or the message box, Esc takes it
# away, Esc ends with 255.
printf 'not a folder\n' >"$TT_DIR/plainfile"
long=$(printf '/no/such/folder/number/%04d:' $(seq 1 430))  # about 10,000 characters
help_case() {  # help_case WHAT PATH-VALUE EXPECTED-TEXT
  mark_screen
  printf '%s' "$2" >"$TT_DIR/path.txt"
  tt_run "PATH=\$(cat path.txt) $PROGRAM"
  wait_end_message "$1"
  tt_send F1
  tt_wait_text "$3" 5 || tt_fail "$1: F1 did not show '$3'"
  tt_send Escape
  tt_wait_gone "$3" || tt_fail "$1: Esc did not close '$3'"
  [ -s "$TT_DIR/status" ] && tt_fail "$1: the program ended ($(cat "$TT_DIR/status"))"
  end_with_key "$1" Escape
}
help_case "PATH empty" "" "No help is available"
help_case "PATH with the help first, 10,000 characters" "$TT_DIR/helpdir:$long" "Quotewell help"
help_case "PATH with the help after 10,000 characters" "$long$TT_DIR/helpdir" "No help is available"
help_case "PATH entries that are files" "$TT_DIR/plainfile:$TT_DIR/helpdir/DARERA.HLP:$TT_DIR/helpdir" \
  "Quotewell help"
# The first 255 characters count, in the DOS form (C:\ and ; for / and :): an entry that ends
# at 255 is found, one that ends past it is not.
dir_dos_length=$((${#TT_DIR} + 2 + 8))  # C: + TT_DIR + \helpdir
pad_to() {  # pad_to LENGTH: absolute entries that fill LENGTH DOS characters, ending in ":"
  local left=$1 out=""
  while [ "$left" -gt 40 ]; do out+="/$(printf 'p%.0s' $(seq 1 36)):"; left=$((left - 40)); done
  out+="/$(printf 'q%.0s' $(seq 1 $((left - 4)))):"
  printf '%s' "$out"
}
help_case "PATH with the help ending at character 255" "$(pad_to $((255 - dir_dos_length)))$TT_DIR/helpdir" \
  "Quotewell help"
help_case "PATH with the help ending at character 256" "$(pad_to $((256 - dir_dos_length)))$TT_DIR/helpdir" \
  "No help is available"
echo "all checks passed"
