#!/bin/bash
# What a hostile host does to a headless run, and what must survive it: the price file holds
# whole lines only (a prefix of what the whole capture gives), every wait gives way to a
# signal that ends the run, and no fault ends in a crash.
#
#   a capture past 4 GiB (sparse)   read once, rows before, across and after the mark convert
#   FIFOs without reader or writer  SIGTERM, SIGHUP and SIGINT end the run within a second,
#                                   saying "stopped by SIGTERM" (and the rest) as its last line
#   a price FIFO read late          the run waits for its reader, which gets every line
#   a capture FIFO that stalls      the lines so far are in the price file while it waits
#   SIGKILL during a large run      the price file is a prefix of whole lines
#   ulimit -f                       whole lines, no SIGXFSZ death
#   a full file system (root)       whole lines, the run ends
#   two runs on one price file      no line cut or mixed
# (Too little memory at start is in script_interface.sh.)
. "$(dirname "$0")/lib.sh"

HEADER='          CLOSE     OPEN      HIGH      LOW       LAST'
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$scratch"' EXIT

quotes() {  # quotes FIRST LAST: one table per stock, with chatter between
  local i
  for ((i = $1; i <= $2; i++)); do
    printf 'chatter line %d\r\n%s\r\nT%-9d%d.25\r\n' "$i" "$HEADER" "$i" $((i % 90 + 10))
  done
}
prices() {  # prices FIRST LAST: the price lines quotes gives
  local i
  for ((i = $1; i <= $2; i++)); do printf '"T%d",%d.25\r\n' "$i" $((i % 90 + 10)); done
}
# whole_prefix FILE FULL: FILE is empty or ends in CR LF, and is a prefix of FULL. One cut is
# the kernel's, and the program cannot prevent it: a SIGKILL can stop a write where the kernel
# passes from one 4 KiB page of the file to the next (it checks for a fatal signal before each
# page), most often while it holds the write back for other dirty pages. So a part line that
# ends at a multiple of 4096 bytes is reported and let pass; a fault of the program's own would
# cut a line anywhere.
whole_prefix() {
  local size
  size=$(stat -c %s "$1" 2>/dev/null || echo 0)
  if [ "$size" -gt 0 ] && [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    if [ $((size % 4096)) -ne 0 ]; then
      echo "ends in a part line: $(tail -c 24 "$1" | od -An -c | tr -s ' ')"
      return 1
    fi
    echo "note: a kill cut the kernel's write at a page of the file ($size bytes)" >&2
  fi
  cmp -s -n "$size" "$1" "$2" || {
    echo "is not a prefix of the full run's file"
    return 1
  }
}
# start_run [DIR]: the program in the background in DIR (the scratch folder), no terminal
start_run() {
  (cd "${1:-$scratch}" && exec "$program" </dev/null >.stdout 2>.stderr) &
  run=$!
  pids+=("$run")
}
fresh() {
  rm -rf "${scratch:?}"/* "$scratch"/.std* 2>/dev/null
}

# --- a capture past 4 GiB: positions are 64-bit ---
fresh
mark=$((4 * 1024 * 1024 * 1024))
put_table() {  # put_table OFFSET TICKER PRICE
  printf '\r\n%s\r\n%-10s%s\r\n' "$HEADER" "$2" "$3" |
    dd of="$scratch/DJNR.PRN" bs=4096 seek="$1" oflag=seek_bytes conv=notrunc status=none
}
# The case is for the release build only: its 120-second wait is set for that build, not for a
# sanitized one.
if grep -q __asan_init "$program" 2>/dev/null; then
  echo "skip: 4 GiB capture on a sanitized build"
elif truncate -s $((mark + 4096)) "$scratch/DJNR.PRN" 2>/dev/null; then
  put_table 100 BEFORE 10.5
  put_table $((mark - 70)) ACROSS 20.25
  put_table $((mark + 1000)) AFTER 30.75
  start_run
  wait_for_status "$run" 120
  expect_eq "4 GiB capture: status" "$status" 255
  expect_file D "\"BEFORE\",10.5\r\n\"ACROSS\",20.25\r\n\"AFTER\",30.75\r\n"
else
  echo "skip: no sparse file of 4 GiB here"
fi

# --- waits that only a signal can end ---
# Each case: a set-up, then the signal once the run is plainly waiting. The run must end
# within a second with status 128 + signal.
signal_case() {  # signal_case WHAT SIGNAL SETUP
  fresh
  (cd "$scratch" && eval "$3")
  start_run
  sleep 0.5
  kill -0 "$run" 2>/dev/null || fail "$1: the run did not wait (status $(wait "$run"; echo $?))"
  kill -"$2" "$run"
  wait_for_status "$run" 1
  expect_eq "$1, SIG$2: status" "$status" $((128 + $(kill -l "$2")))
  # Its last word says what ended it and what it left.
  local said
  said=$(tail -n 1 "$scratch/.stderr")
  case "$said" in
    "quotewell: stopped by SIG$2; "*) ;;
    *) fail "$1, SIG$2: standard error ends [$said]" ;;
  esac
}
for sig in TERM HUP INT; do
  # The price file is a FIFO that nobody reads: the pipe fills.
  signal_case "price FIFO that nobody reads" "$sig" 'quotes 1 20000 >DJNR.PRN; mkfifo D'
  # The parameter file IN is a FIFO that nobody writes.
  signal_case "IN FIFO without a writer" "$sig" 'mkfifo IN'
  # The capture is a FIFO that nobody writes.
  signal_case "capture FIFO without a writer" "$sig" 'mkfifo DJNR.PRN'
done

# --- a price FIFO whose reader comes late: the run waits for it, and it gets every line ---
# Catches a write end that opens at once because the run's own read end of the FIFO counts as
# its reader: the lines then go into a pipe that nobody else reads, and the run ends as if
# they had been written.
fresh
quotes 1 5 >"$scratch/DJNR.PRN"
mkfifo "$scratch/D"
start_run
sleep 0.5
kill -0 "$run" 2>/dev/null || fail "a late reader of a price FIFO: the run did not wait for it"
timeout 10 cat "$scratch/D" >"$scratch/.got"
wait_for_status "$run" 5
expect_eq "a late reader of a price FIFO: status" "$status" 255
prices 1 5 >"$scratch/.expected"
cmp -s "$scratch/.got" "$scratch/.expected" ||
  fail "a late reader of a price FIFO got [$(od -An -c "$scratch/.got")]"

# --- a capture that stalls: the lines so far are in the file while it waits ---
fresh
mkfifo "$scratch/DJNR.PRN"
(
  quotes 1 3
  printf 'chatter after the last quote\r\n'
  sleep 6
) >"$scratch/DJNR.PRN" &
writer=$!
pids+=("$writer")
start_run
prices 1 3 >"$scratch/.expected"
# Within a few seconds, however busy the machine, and while the run still waits.
for _ in $(seq 60); do
  cmp -s "$scratch/D" "$scratch/.expected" && break
  sleep 0.05
done
cmp -s "$scratch/D" "$scratch/.expected" ||
  fail "a stalled capture: the price file holds [$(od -An -c "$scratch/D" 2>/dev/null)]"
kill -0 "$run" 2>/dev/null || fail "a stalled capture: the run ended before the capture did"
kill -INT "$run"
wait_for_status "$run" 1
expect_eq "a stalled capture, SIGINT: status" "$status" 130
cmp -s "$scratch/D" "$scratch/.expected" || fail "a stalled capture: lines lost at SIGINT"
kill "$writer" 2>/dev/null

# --- SIGKILL at several moments of a large run ---
fresh
quotes 1 90000 >"$scratch/.block"
prices 1 90000 >"$scratch/.block-prices"
for i in $(seq 40); do cat "$scratch/.block"; done >"$scratch/.capture"
for i in $(seq 40); do cat "$scratch/.block-prices"; done >"$scratch/.full"
# Write the new captures out to disk first, so that the kernel does not hold the runs' writes
# back for them (see whole_prefix).
sync
killed=0
for delay in 0.05 0.1 0.2 0.4 0.6; do
  ln -sf .capture "$scratch/DJNR.PRN"
  rm -f "$scratch/D"
  start_run
  sleep "$delay"
  kill -KILL "$run" 2>/dev/null && killed=$((killed + 1))
  wait "$run" 2>/dev/null
  [ -f "$scratch/D" ] || continue
  why=$(whole_prefix "$scratch/D" "$scratch/.full") || fail "SIGKILL after ${delay}s: the price file $why"
done
[ "$killed" -ge 3 ] || fail "SIGKILL: only $killed runs were still going when killed"

# --- two runs on one price file ---
# Both long enough to overlap: the large capture of the SIGKILL case, and the same with other
# tickers and shorter prices, so that a line of one written over a line of the other shows.
rm -f "$scratch/D" "$scratch/DJNR.PRN"
mkdir "$scratch/a" "$scratch/b"
ln -s ../.capture "$scratch/a/DJNR.PRN"
sed $'s/^T\\(.*\\)\\.25\r$/V\\1.5\r/' "$scratch/.capture" >"$scratch/b/DJNR.PRN"
printf 'OUTPUT=%s\r\n' "$(echo "$scratch/shared" | sed 's,^/,C:\\,; s,/,\\,g')" >"$scratch/a/OUTQ"
cp "$scratch/a/OUTQ" "$scratch/b/OUTQ"
start_run "$scratch/a"
first=$run
sleep 0.2
start_run "$scratch/b"
second=$run
wait "$first" 2>/dev/null
wait "$second" 2>/dev/null
bad=$(LC_ALL=C grep -avcE '^("T[0-9]+",[0-9]+\.25|"V[0-9]+",[0-9]+\.5)'$'\r''$' "$scratch/shared")
expect_eq "two runs: cut or mixed lines" "$bad" 0
# Every line of the later run is there, in order (it emptied the file when it started).
expect_eq "two runs: the later run's lines" \
  "$(LC_ALL=C grep -a '^"V' "$scratch/shared" | md5sum)" \
  "$(sed $'s/^"T\\(.*\\)\\.25\r$/"V\\1.5\r/' "$scratch/.full" | md5sum)"

# --- the file size limit ---
fresh
quotes 1 2000 >"$scratch/DJNR.PRN"
prices 1 2000 >"$scratch/.full"
status=0
(cd "$scratch" && ulimit -f 20 && exec "$program" </dev/null >.stdout 2>.stderr) || status=$?
expect_eq "ulimit -f: status" "$status" 255
expect_eq "ulimit -f: size at most the limit" "$(($(stat -c %s "$scratch/D") <= 20 * 1024))" 1
why=$(whole_prefix "$scratch/D" "$scratch/.full") || fail "ulimit -f: the price file $why"

# --- a full file system ---
if [ "$(id -u)" = 0 ] && mkdir -p "$scratch/small" && mount -t tmpfs -o size=64k tmpfs "$scratch/small" 2>/dev/null; then
  # The capture stays outside, named through IN.
  quotes 1 8000 >"$scratch/.capture-small"
  printf 'INPUT=%s\r\n' "$(echo "$scratch/.capture-small" | sed 's,^/,C:\\,; s,/,\\,g')" >"$scratch/small/IN"
  prices 1 8000 >"$scratch/.full"
  start_run "$scratch/small"
  wait_for_status "$run" 60
  expect_eq "full disk: status" "$status" 255
  [ -s "$scratch/small/D" ] || fail "full disk: nothing reached the price file"
  why=$(whole_prefix "$scratch/small/D" "$scratch/.full") || fail "full disk: the price file $why"
  umount "$scratch/small"
else
  echo "skip: a full file system needs root to mount a small tmpfs"
fi

finish
