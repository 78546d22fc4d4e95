# Helpers for the terminal tests: a private tmux server (its own socket, killed at the end)
# with one 80x25 session in a temporary folder. Source it as `. lib.sh BUILD SOURCE` (the
# test's own arguments), then call tt_init. It sets BUILD and SOURCE, PROGRAM (the program
# built in BUILD), and the texts the tests look for: HEADER (a quote table's column titles)
# and END_MESSAGE (the end message of a capture without quotes).
#
#   tt_init                      skip (77) without tmux; make TT_DIR; clean up on exit
#   tt_need_program              fails unless PROGRAM is built
#   tt_start CMD [ARG...]        a session running the command in TT_DIR
#   tt_start_shell [VAR=VALUE...] a session running sh with the prompt "qw-prompt$ "
#   tt_run COMMAND               types the command line into the shell; its status goes to a file
#   tt_wait_status [SECONDS]     waits for that status and prints it
#   tt_wait_text TEXT [SECONDS]  waits until TEXT shows on the screen
#   tt_capture / tt_capture_colours  the screen as text / with its SGR colour sequences
#   tt_row_colours ROW           one row of the pane, cell by cell: colours and character
#   tt_send KEY...               tmux key names (F1, S-F1, C-c, Enter) or text
#   tt_child_pid                 the process the shell is running now
#   tt_notice SIZE / tt_wait_notice SIZE  the size notice's text / waits until it alone shows
#   tt_resize W H                resizes the pane
#   tt_fail MESSAGE              reports, shows the screen and exits 1

BUILD=$1
SOURCE=$2
PROGRAM=$BUILD/quotewell
HEADER='          CLOSE     OPEN      HIGH      LOW       LAST'
END_MESSAGE='No stocks found - Press F1 for help - Any other key to exit'

tt_init() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 77
  fi
  TT_SOCKET="qw$$"
  TT_SESSION="main"
  TT_DIR=$(mktemp -d) || exit 1
  trap tt_cleanup EXIT
}

tt_need_program() {
  [ -x "$PROGRAM" ] || tt_fail "$PROGRAM is not built"
}

tt_tmux() { tmux -L "$TT_SOCKET" -f /dev/null "$@"; }

tt_cleanup() {
  tt_tmux kill-server >/dev/null 2>&1
  rm -rf "${TT_DIR:?}"
}

tt_start() {
  tt_tmux kill-session -t "$TT_SESSION" >/dev/null 2>&1
  tt_tmux new-session -d -x 80 -y 25 -s "$TT_SESSION" -c "$TT_DIR" "$@"
}

tt_start_shell() {
  tt_start env -i PATH="$PATH" HOME="$TT_DIR" PS1='qw-prompt$ ' "$@" sh
  tt_wait_text 'qw-prompt$' 10 || tt_fail "the shell did not start"
}

tt_capture() { tt_tmux capture-pane -p -t "$TT_SESSION"; }
tt_capture_colours() { tt_tmux capture-pane -p -e -t "$TT_SESSION"; }
# One row, cell by cell: each cell's colours and character, from a capture of that row alone.
# A blank is given by its background only. Its foreground cannot be seen, and ncurses may
# erase a run of blanks instead of writing it, which leaves them in tmux's default foreground.
tt_row_colours() {
  tt_tmux capture-pane -p -e -t "$TT_SESSION" -S $(($1 - 1)) -E $(($1 - 1)) | LC_ALL=C awk '
    function reset() { fg = "-"; bg = "-"; bold = blink = under = rev = "" }
    {
      reset(); out = ""; s = $0
      while (s != "") {
        if (match(s, /^\033\[[0-9;]*m/)) {
          n = split(substr(s, 3, RLENGTH - 3), p, ";"); s = substr(s, RLENGTH + 1)
          if (n == 0) { n = 1; p[1] = 0 }
          for (i = 1; i <= n; i++) {
            v = p[i] + 0
            if (v == 0) reset()
            else if (v == 39) fg = "-"
            else if (v == 49) bg = "-"
            else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
            else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
            else if (v == 38 || v == 48) {
              x = p[i + 1] == 5 ? p[i + 2] : p[i + 2] "," p[i + 3] "," p[i + 4]
              i += p[i + 1] == 5 ? 2 : 4
              if (v == 38) fg = "c" x; else bg = "c" x
            }
            else if (v == 1) bold = "b"; else if (v == 22) bold = ""
            else if (v == 4) under = "u"; else if (v == 24) under = ""
            else if (v == 5) blink = "k"; else if (v == 25) blink = ""
            else if (v == 7) rev = "r"; else if (v == 27) rev = ""
          }
          continue
        }
        c = substr(s, 1, 1); s = substr(s, 2)
        look = bold under blink rev
        out = out (c == " " && rev == "" ? "(" bg look ") " : "(" fg "/" bg look ")" c)
      }
      print out
    }'
}
# The size notice as the program words it for a terminal of SIZE (60x20), the screen's text rows
# joined by blanks (the notice as it reads, wrapped at blanks or not), and a wait until the screen
# shows the notice and nothing else; tt_resize W H resizes the pane.
tt_notice() { echo "Quotewell needs a terminal of 80x25 (80x24 for all but one help page); this one is $1 - make the window larger"; }
tt_shown_text() { tt_capture | sed '/^$/d' | paste -sd ' '; }
tt_wait_notice() {  # tt_wait_notice SIZE
  for _ in $(seq 100); do
    [ "$(tt_shown_text)" = "$(tt_notice "$1")" ] && return 0
    sleep 0.05
  done
  return 1
}
tt_resize() { tt_tmux resize-window -t "$TT_SESSION" -x "$1" -y "$2"; }
tt_send() { tt_tmux send-keys -t "$TT_SESSION" "$@"; }

# tt_wait_screen GREP-OPTION WHAT SECONDS: polls the pane until grep finds WHAT on it.
tt_wait_screen() {
  local option=$1 what=$2 seconds=$3 i
  for ((i = 0; i < seconds * 20; i++)); do
    tt_capture | grep -q "$option" -- "$what" && return 0
    sleep 0.05
  done
  return 1
}

tt_wait_text() { tt_wait_screen -F "$1" "${2:-10}"; }

# tt_wait_pattern REGEX [SECONDS]: as tt_wait_text, for an extended regular expression.
tt_wait_pattern() { tt_wait_screen -E "$1" "${2:-10}"; }

# tt_wait_gone TEXT [SECONDS]: polls the pane until TEXT is no longer on it (2 s by default);
# fails when it is still there at the end.
tt_wait_gone() {
  local text=$1 seconds=${2:-2} i
  for ((i = 0; i < seconds * 20; i++)); do
    tt_capture | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  ! tt_capture | grep -qF -- "$text"
}

# Matches any quote row from the third on (T3, T4, ...). Each row shows only for a moment
# before the next replaces it, so a wait for one given row could miss it on a busy machine.
TT_THIRD_QUOTE_ON='T([3-9]|[1-9][0-9]+) '

tt_run() {
  rm -f "${TT_DIR:?}/status"
  tt_send -l "$1; echo \$? > status"
  tt_send Enter
}

tt_wait_status() {
  local seconds=${1:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    if [ -s "$TT_DIR/status" ]; then
      cat "$TT_DIR/status"
      return 0
    fi
    sleep 0.05
  done
  echo "none"
  return 1
}

tt_child_pid() {
  local shell
  shell=$(tt_tmux list-panes -t "$TT_SESSION" -F '#{pane_pid}')
  ps -o pid= --ppid "$shell" | head -n 1 | tr -d ' '
}

tt_fail() {
  echo "FAIL: $1"
  echo "--- screen:"
  tt_capture 2>/dev/null
  exit 1
}
