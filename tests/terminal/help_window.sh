#!/bin/bash
# Help in a real terminal: F1 at the final wait shows the start page from the help file beside
# the program, Tab and Enter follow a link, a link's first letter chooses it, links show in
# their own colour, Esc closes help and the wait goes on; without a help file the box "No help
# is available" shows, Esc removes it, and the run ends with a line on where help was looked for.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
[ -f "$BUILD/DARERA.HLP" ] || tt_fail "$BUILD/DARERA.HLP is not built"
mkdir "$TT_DIR/bin"
cp "$BUILD/quotewell" "$BUILD/DARERA.HLP" "$TT_DIR/bin/"
printf 'nothing\r\n' >"$TT_DIR/DJNR.PRN"

start_program() {  # PATH holds the program's folder, where the help search finds the file
  tt_run "PATH=$1:\$PATH quotewell"
  tt_wait_text 'No stocks found' || tt_fail "the end message did not show"
}

tt_start_shell TERM=xterm-256color LANG=C.UTF-8
start_program "$TT_DIR/bin"
tt_send F1
tt_wait_text 'Quotewell help' 5 || tt_fail "F1 did not show the start page"
tt_wait_text 'What the program does' 2 || tt_fail "the start page lacks its first link"
tt_send Tab
tt_send Enter
tt_wait_text 'Parameter files' 2 || true
tt_wait_text 'The parameter files IN and OUTQ' 5 || tt_fail "Tab and Enter did not follow the second link"
tt_send PageUp
tt_wait_text 'Quotewell help' 5 || tt_fail "PgUp did not go back to the start page"
# Links are yellow on blue, the text around them light grey on blue.
link_row=$(tt_capture | grep -n 'Switches and exit status' | cut -d: -f1)
colours=$(tt_row_colours "$link_row")
[[ "$colours" == *"(93/44)S(93/44)w"* ]] || tt_fail "the link is not yellow on blue: $colours"
colours=$(tt_row_colours $((link_row + 3)))  # "Choose with the arrows, ..."
[[ "$colours" == *"(37/44)C(37/44)h"* ]] || tt_fail "the text is not light grey on blue: $colours"
# Letters, typed small: S and Enter go to the switches page, K and Enter from there to the keys
# page, E and Enter back to the switches page.
tt_send s Enter
tt_wait_text 'Switches on the command line' 5 || tt_fail "S and Enter did not show the switches"
tt_send k Enter
tt_wait_text 'The chosen link shows in reverse' 5 || tt_fail "K and Enter did not show the keys"
tt_send e Enter
tt_wait_text 'Switches on the command line' 5 || tt_fail "E and Enter did not go back to the switches"
tt_send Escape
tt_wait_gone 'Switches on the command line' || tt_fail "Esc did not close help"
tt_capture | grep -qF 'No stocks found' || tt_fail "the main screen is not whole after help"
[ -s "$TT_DIR/status" ] && tt_fail "closing help ended the program"
tt_send x
status=$(tt_wait_status 5) || tt_fail "the key after help did not end the program"
[ "$status" = 255 ] || tt_fail "status $status, expected 255"

# No help file anywhere: the message box, and Esc takes it away.
rm "$TT_DIR/bin/DARERA.HLP"
start_program "$TT_DIR/bin"
tt_send F1
tt_wait_text 'No help is available' 5 || tt_fail "no message box without a help file"
row9=$(tt_capture | sed -n 9p)
[[ "$row9" == *"╔"* ]] || tt_fail "the message box does not start on row 9: '$row9'"
tt_send Escape
tt_wait_gone 'No help is available' || tt_fail "Esc did not remove the message box"
tt_capture | sed -n 12p | grep -qF '╔═══' || tt_fail "the main screen's top row is not whole"
tt_send F1  # again: the line below is said once
tt_wait_text 'No help is available' 5 || tt_fail "no message box at the second F1"
tt_send Escape
tt_wait_gone 'No help is available' || tt_fail "Esc did not remove the second message box"
tt_send Escape
status=$(tt_wait_status 5) || tt_fail "Esc did not end the wait"
[ "$status" = 255 ] || tt_fail "status $status, expected 255"
# After the screen is restored: where the help was looked for, the installed help's folder
# beside the program's own (bin/../share/quotewell), once.
line="quotewell: no help file DARERA.HLP in the current folder, on PATH or in $(realpath "$TT_DIR")/share/quotewell"
said=$(tt_tmux capture-pane -p -J -t "$TT_SESSION" | grep -cxF "$line")
[ "$said" = 1 ] || tt_fail "the line on the missing help file shows $said times, expected once"
echo "all checks passed"
