#!/bin/bash
# The installed program finds its installed help in <prefix>/share/quotewell/ from its own
# folder: installed under a prefix with a blank in its path and run by its full name from
# another folder with PATH=/usr/bin:/bin, and again through a symlink in a folder of its own on
# PATH, quotewell shows the start page of the shipped help on F1 at the end message; Esc closes
# help and the next key ends the run with status 255. A damaged help file there gives the help
# window's own message and the run goes on.
set -u
. "$2/tests/terminal/lib.sh" "$@" || exit 1
tt_init
TT_SOCKET="qwinst$$"

prefix="$TT_DIR/my prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$TT_DIR/install.log" 2>&1 ||
  tt_fail "cmake --install failed: $(cat "$TT_DIR/install.log")"
[ -f "$prefix/share/quotewell/DARERA.HLP" ] || tt_fail "the install has no share/quotewell/DARERA.HLP"
in_bin=$(cd "$prefix/bin" && ls -A)
[ "$in_bin" = quotewell ] || tt_fail "bin/ holds [$in_bin], expected quotewell alone"
rundir="$TT_DIR/run"
mkdir "$rundir"
: >"$rundir/DJNR.PRN"
links="$TT_DIR/links"
mkdir "$links"
ln -s "$prefix/bin/quotewell" "$links/quotewell"

# help_run WHAT PATH COMMAND TEXT: runs COMMAND in the run folder with that PATH, presses F1 at
# the end message and waits for TEXT; then Esc leaves help and x ends the run with status 255.
help_run() {
  local what=$1 path=$2 command=$3 text=$4
  rm -f "$TT_DIR/statusfile"
  tt_start_shell TERM=xterm-256color LANG=C.UTF-8 PATH="$path"
  tt_send -l "cd '$rundir' && $command; echo status=\$? > '$TT_DIR/statusfile'"
  tt_send Enter
  tt_wait_text 'No stocks found' 10 || tt_fail "$what: the end message did not show"
  tt_send F1
  tt_wait_text "$text" 5 || tt_fail "$what: F1 did not show [$text]"
  tt_send Escape
  tt_wait_gone "$text" || tt_fail "$what: Esc did not close help"
  tt_capture | grep -qF 'No stocks found' || tt_fail "$what: the end message is gone after help"
  [ -e "$TT_DIR/statusfile" ] && tt_fail "$what: closing help ended the program"
  tt_send x
  for _ in $(seq 100); do [ -s "$TT_DIR/statusfile" ] && break; sleep 0.05; done
  [ -s "$TT_DIR/statusfile" ] || tt_fail "$what: the key after help did not end the program"
  local status
  status=$(cat "$TT_DIR/statusfile")
  [ "$status" = status=255 ] || tt_fail "$what: $status, expected status=255"
  local leftovers
  leftovers=$(cd "$rundir" && ls -A)
  [ "$leftovers" = DJNR.PRN ] || tt_fail "$what: the run left files behind: $leftovers"
}

start_page='Quotewell turns a quote capture saved from DJNR'
help_run "by full name" /usr/bin:/bin "'$prefix/bin/quotewell'" "$start_page"
help_run "through a symlink on PATH" "$links:/usr/bin:/bin" quotewell "$start_page"

# A help file whose header and index are sound but whose start page lies past its end.
printf '\340\111\007\000\000\000\000HELP1   \360\377\377\177' >"$prefix/share/quotewell/DARERA.HLP"
help_run "a damaged help file" /usr/bin:/bin "'$prefix/bin/quotewell'" \
  'No help for this topic can be found'
echo "all checks passed"
