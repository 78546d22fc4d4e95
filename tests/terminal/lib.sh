# Helpers for the terminal tests: a private tmux server (its own socket, killed at the end)
# with one 80x25 session in a temporary folder. Source it, then call tt_init.
#
#   tt_init                      skip (77) without tmux; make TT_DIR; clean up on exit
#   tt_start CMD [ARG...]        a session running the command in TT_DIR
#   tt_start_shell [VAR=VALUE...] a session running sh with the prompt "qw-prompt$ "
#   tt_run COMMAND               types the command line into the shell; its status goes to a file
#   tt_wait_status [SECONDS]     waits for that status and prints it
#   tt_wait_text TEXT [SECONDS]  waits until TEXT shows on the screen
#   tt_capture / tt_capture_colours  the screen as text / with its SGR colour sequences
#   tt_send KEY...               tmux key names (F1, S-F1, C-c, Enter) or text
#   tt_child_pid                 the process the shell is running now
#   tt_fail MESSAGE              reports, shows the screen and exits 1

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
