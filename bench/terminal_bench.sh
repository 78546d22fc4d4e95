#!/usr/bin/env bash
# The display's cost in a real terminal (tmux, 80x25, xterm-256color, UTF-8, private socket):
#  1. a conversion of a generated capture in the terminal against the same conversion headless,
#     best of three each, alternating, timed inside the pane;
#  2. the bytes the program writes to the terminal during that conversion, for a 10 MB capture
#     and for the large one (it must not grow with the capture);
#  3. the CPU time used while the program waits for a key at the end message.
#   bench/terminal_bench.sh BUILD_DIR [MEGABYTES]
# IDLE_SECONDS (default 60) shortens the key wait; the figure is still given per 60 s.
set -euo pipefail
build=$(cd "${1:?usage: terminal_bench.sh BUILD_DIR [MEGABYTES]}" && pwd)
megabytes=${2:-100}
small=10
idle_seconds=${IDLE_SECONDS:-60}
program=$build/quotewell
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
[ -x "$program" ] || { echo "$program is not built" >&2; exit 1; }

work=$(mktemp -d)
socket="qwbench$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The pane's command: waits for the file "go" (so that pipe-pane is in place before the first
# byte), runs the program and writes its start, end and status to the FIFO "done". The bench
# blocks on that FIFO: polling for a file while the program ran made the program 14 % slower
# (bench/README.md, "Terminal").
cat >"$work/pane.sh" <<'EOF'
#!/bin/sh
cd "$1" || exit 1
while [ ! -e go ]; do sleep 0.01; done
start=$(date +%s.%N)
"$2"
status=$?
end=$(date +%s.%N)
echo "$start $end $status" > done
EOF
chmod +x "$work/pane.sh"

wait_for_file() {  # wait_for_file FILE SECONDS
  local i
  for ((i = 0; i < $2 * 100; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.01
  done
  echo "timed out waiting for $1" >&2
  return 1
}

# terminal_run DIR [BYTES_FILE]: converts in DIR inside a fresh 80x25 pane; prints the seconds.
terminal_run() {
  local dir=$1 bytes=${2:-} result
  rm -f "$dir/go" "$dir/done" "$dir/D"
  mkfifo "$dir/done"
  tm kill-session -t bench >/dev/null 2>&1 || true
  tm new-session -d -x 80 -y 25 -s bench -c "$dir" \
    env -i PATH="$PATH" HOME="$dir" TERM=xterm-256color LANG=C.UTF-8 "$work/pane.sh" "$dir" "$program"
  if [ -n "$bytes" ]; then
    rm -f "$bytes"
    tm pipe-pane -t bench -o "wc -c > '$bytes.tmp' && mv '$bytes.tmp' '$bytes'"
  fi
  touch "$dir/go"
  read -r -t 600 result <>"$dir/done" || { echo "the terminal run did not end" >&2; exit 1; }
  tm kill-session -t bench >/dev/null 2>&1 || true  # closes the pipe too
  [ -z "$bytes" ] || wait_for_file "$bytes" 10
  awk '{ if ($3 != 255) print "status " $3 > "/dev/stderr"; printf "%.3f\n", $2 - $1 }' <<<"$result"
}

headless_run() {  # headless_run DIR: prints the seconds
  local start end
  rm -f "$1/D"
  start=$(date +%s.%N)
  (cd "$1" && "$program" </dev/null >/dev/null 2>&1) || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

least() { printf '%s\n' "$@" | sort -g | head -n 1; }

# 1. Time, terminal against headless, alternating so both see the same machine.
mkdir -p "$work/large"
"$build/bench/make_capture" "$work/large/DJNR.PRN" "$megabytes"
cat "$work/large/DJNR.PRN" >/dev/null  # warm the page cache
headless_run "$work/large" >/dev/null
cp "$work/large/D" "$work/headless.D"
headless=() terminal=()
for _ in 1 2 3; do
  headless+=("$(headless_run "$work/large")")
  terminal+=("$(terminal_run "$work/large")")
  cmp -s "$work/large/D" "$work/headless.D" || { echo "the terminal run wrote another price file" >&2; exit 1; }
done
headless_best=$(least "${headless[@]}")
terminal_best=$(least "${terminal[@]}")
lines=$(wc -l <"$work/headless.D")

# 2. Bytes to the terminal, for a small capture and for the large one.
terminal_run "$work/large" "$work/bytes.large" >/dev/null
mkdir -p "$work/small"
"$build/bench/make_capture" "$work/small/DJNR.PRN" "$small"
terminal_run "$work/small" "$work/bytes.small" >/dev/null
bytes_large=$(tr -d ' ' <"$work/bytes.large")
bytes_small=$(tr -d ' ' <"$work/bytes.small")

# 3. CPU time of the key wait at the end message.
mkdir -p "$work/idle"
printf 'nothing\r\nto convert\r\n' >"$work/idle/DJNR.PRN"
tm new-session -d -x 80 -y 25 -s idle -c "$work/idle" \
  env -i PATH="$PATH" HOME="$work/idle" TERM=xterm-256color LANG=C.UTF-8 "$program"
pid=$(tm list-panes -t idle -F '#{pane_pid}')  # env has exec'd the program itself
for ((i = 0; i < 500; i++)); do
  tm capture-pane -p -t idle | grep -qF 'No stocks found' && break
  sleep 0.01
done
tm capture-pane -p -t idle | grep -qF 'No stocks found' || { echo "no end message" >&2; exit 1; }
[ "$(cat "/proc/$pid/comm")" = quotewell ] || { echo "pane process $pid is not the program" >&2; exit 1; }
sleep 1  # let the first frame and the start-up settle
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu_ticks)
sleep "$idle_seconds"
after=$(cpu_ticks)
tm send-keys -t idle x
for ((i = 0; i < 500; i++)); do
  [ -d "/proc/$pid" ] || break
  sleep 0.01
done
[ ! -d "/proc/$pid" ] || { echo "the key did not end the wait" >&2; exit 1; }
hz=$(getconf CLK_TCK)

awk -v mb="$megabytes" -v lines="$lines" -v h="$headless_best" -v t="$terminal_best" \
    -v hs="${headless[*]}" -v ts="${terminal[*]}" -v bl="$bytes_large" -v bs="$bytes_small" \
    -v small="$small" -v ticks="$((after - before))" -v hz="$hz" -v secs="$idle_seconds" 'BEGIN {
  printf "capture: %d MB, %d price lines\n", mb, lines
  printf "headless:  %.3f s best (runs %s)\n", h, hs
  printf "terminal:  %.3f s best (runs %s)\n", t, ts
  printf "terminal / headless: %.2f (target at most 1.2)\n", t / h
  printf "bytes to the terminal: %d for %d MB, %d for %d MB (target under 2097152)\n",
         bs, small, bl, mb
  cpu = ticks / hz
  printf "key wait: %d ticks (%.2f s) of CPU in %d s = %.3f s per 60 s (target under 0.1)\n",
         ticks, cpu, secs, cpu * 60 / secs
}'
