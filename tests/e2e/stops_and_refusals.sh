#!/bin/bash
# Headless runs that a hostile host tries to keep going, to mislead or to turn against the
# runner's own files:
#   inputs that are always ready (/dev/zero as the capture, IN or OUTQ; an endless quote
#     stream)                           SIGTERM ends the run within a second (143), whole lines
#   signals ignored at the start (nohup's SIGHUP; SIGINT of a background job)  stay ignored
#   a failing standard error (EIO)      the line is dropped, the run ends with its status
#   faults with a reason of their own   a broken pipe, a loop of symbolic links
#   another user's symbolic link in a shared (sticky, world-writable) folder, as the price
#     file or QUOTEWELL.DMP             refused, status 2, the file it points at untouched
#   --help and --version to a full disk a line on standard error, status 2
. "$(dirname "$0")/lib.sh"

HEADER='          CLOSE     OPEN      HIGH      LOW       LAST'
pids=()
shared=""
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$scratch"
  [ -n "$shared" ] && rm -rf "$shared"
}
trap cleanup EXIT
fresh() { rm -rf "${scratch:?}"/* "$scratch"/.std* 2>/dev/null; }
capture() { printf 'chatter\r\n%s\r\nIBM       11.25\r\n' "$HEADER" >"$scratch/DJNR.PRN"; }

# start_bg IGNORED-SIGNAL ARGS...: the program in the background in the scratch folder, with
# the signal (when given) ignored as a parent would leave it; sets $run.
start_bg() {
  local ignored=$1
  shift
  if [ -n "$ignored" ]; then
    (cd "$scratch" && trap '' "$ignored" && exec "$program" "$@" </dev/null >.stdout 2>.stderr) &
  else
    (cd "$scratch" && exec "$program" "$@" </dev/null >.stdout 2>.stderr) &
  fi
  run=$!
  pids+=("$run")
}
whole_lines_of() {  # whole_lines_of FILE LINE: FILE is empty or only LINE CR LF, repeated
  local bad
  [ -s "$1" ] || return 0
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || {
    echo "ends in a part line"
    return 1
  }
  bad=$(tr -d '\r' <"$1" | grep -cvxF -- "$2")
  [ "$bad" = 0 ] || echo "$bad lines are not $2"
  [ "$bad" = 0 ]
}

# --- inputs that are always ready: the run still ends on SIGTERM ---
for input in DJNR.PRN IN OUTQ; do
  fresh
  capture
  rm -f "$scratch/$input"
  ln -s /dev/zero "$scratch/$input"
  start_bg "" /E
  sleep 1
  kill -TERM "$run" 2>/dev/null
  wait_for_status "$run" 1
  expect_eq "$input on /dev/zero, SIGTERM: status" "$status" 143
done

# An endless stream of quote tables: SIGTERM ends it, the price file holds whole lines.
fresh
mkfifo "$scratch/DJNR.PRN"
yes "$(printf 'chatter\r\n%s\r\nIBM       11.25\r' "$HEADER")" >"$scratch/DJNR.PRN" &
pids+=($!)
start_bg "" /E
sleep 1
kill -TERM "$run"
wait_for_status "$run" 1
expect_eq "an endless quote stream, SIGTERM: status" "$status" 143
why=$(whole_lines_of "$scratch/D" '"IBM",11.25') || fail "an endless quote stream: D $why"
[ -s "$scratch/D" ] || fail "an endless quote stream: no price line written"
# The last line counts what the file holds: every line was flushed before it was counted.
expect_eq "an endless quote stream, SIGTERM: standard error" "$(cat "$scratch/.stderr")" \
  "quotewell: stopped by SIGTERM; $(wc -l <"$scratch/D") price lines written to D."

# --- a signal ignored at the start stays ignored; SIGTERM still ends the run ---
# The capture is a FIFO that nobody writes, so the run waits for it.
for sig in HUP INT; do
  fresh
  mkfifo "$scratch/DJNR.PRN"
  start_bg "$sig" /E
  sleep 0.5
  kill -"$sig" "$run" 2>/dev/null
  sleep 0.5
  kill -0 "$run" 2>/dev/null || fail "SIG$sig ignored at the start ended the run"
  kill -TERM "$run" 2>/dev/null
  wait_for_status "$run" 1
  expect_eq "SIG$sig ignored at the start, then SIGTERM: status" "$status" 143
done
# nohup itself.
fresh
mkfifo "$scratch/DJNR.PRN"
(cd "$scratch" && exec nohup "$program" /E </dev/null >.stdout 2>.stderr) &
run=$!
pids+=("$run")
sleep 0.5
kill -HUP "$run" 2>/dev/null
sleep 0.5
kill -0 "$run" 2>/dev/null || fail "SIGHUP under nohup ended the run"
kill -TERM "$run" 2>/dev/null
wait_for_status "$run" 1
expect_eq "under nohup, SIGHUP then SIGTERM: status" "$status" 143

# --- faults with a reason of their own ---
fresh
# 10,000 price lines, 160 KB: more than the FIFO and the reader's one read can hold, so the run
# cannot have written them all before the reader goes, however soon it starts.
for ((i = 1; i <= 10000; i++)); do printf '%s\r\nT%-9d12.25\r\n' "$HEADER" "$i"; done >"$scratch/DJNR.PRN"
mkfifo "$scratch/PF"
printf 'OUTPUT=PF\r\n' >"$scratch/OUTQ"
head -c 10 "$scratch/PF" >/dev/null &
run_headless /E
expect_eq "a price FIFO whose reader goes: status" "$status" 141
grep -q '^quotewell: cannot write the price file PF: the reader has gone; ' <<<"$stderr_text" ||
  fail "a price FIFO whose reader goes: standard error [$stderr_text]"
fresh
ln -s loop1 "$scratch/loop2"
ln -s loop2 "$scratch/loop1"
printf 'INPUT=loop1\r\n' >"$scratch/IN"
run_headless /E
expect_eq "a capture in a loop of links: status" "$status" 2
grep -qx 'quotewell: cannot open the capture loop1: too many symbolic links' <<<"$stderr_text" ||
  fail "a capture in a loop of links: standard error [$stderr_text]"

# --- --help and --version to a full disk ---
if [ -w /dev/full ]; then
  for question in help:usage version:version; do
    status=0
    err=$("$program" --"${question%%:*}" 2>&1 >/dev/full) || status=$?
    expect_eq "--${question%%:*} >/dev/full: status" "$status" 2
    expect_eq "--${question%%:*} >/dev/full: standard error" "$err" \
      "quotewell: cannot write the ${question#*:}: the disk is full"
  done
else
  echo "skipped: --help to a full disk (no /dev/full)"
fi

# --- a failing standard error: each line that cannot be written is dropped ---
if command -v strace >/dev/null 2>&1 && strace -f -o /dev/null true 2>/dev/null; then
  for with in "converted:0" "missing:2"; do
    fresh
    [ "${with%%:*}" = converted ] && capture
    : >"$scratch/ERR"
    status=0
    (cd "$scratch" && timeout 20 strace -f -o /dev/null -P "$scratch/ERR" -e trace=write \
      -e inject=write:error=EIO "$program" /E </dev/null >/dev/null 2>ERR) || status=$?
    expect_eq "standard error failing, ${with%%:*} capture: status" "$status" "${with#*:}"
  done
else
  echo "skipped: a failing standard error (strace cannot trace here)"
fi

# --- another user's symbolic link in a shared folder ---
# The runner must be able to give a link to another user (root can); a second user is needed
# for the cases of a runner who is not root.
other=$(id -u nobody 2>/dev/null || true)
if [ "$(id -u)" = 0 ] && [ -n "$other" ]; then
  shared=$(mktemp -d) && chmod 1777 "$shared"
  victim="$shared/victim"
  # link_case WHAT OWNER RUNNER EXPECT-REFUSED FILE [ARGS]: FILE in the shared folder is a link
  # owned by OWNER to a 0600 file of the runner's; the run (with /E) as RUNNER.
  link_case() {
    local what=$1 owner=$2 runner=$3 refused=$4 file=$5
    shift 5
    rm -rf "${shared:?}"/* "$shared"/.std*
    printf 'precious\r\n' >"$victim"
    chmod 600 "$victim"
    chown "$runner" "$victim"
    ln -s victim "$shared/$file"
    chown -h "$owner" "$shared/$file"
    printf 'chatter\r\n%s\r\nIBM       11.25\r\n' "$HEADER" >"$shared/DJNR.PRN"
    chown "$runner" "$shared/DJNR.PRN"
    status=0
    (cd "$shared" && exec setpriv --reuid="$runner" --regid="$(id -g "$runner")" --clear-groups \
      "$program" /E "$@" </dev/null >"$shared/.stdout" 2>"$shared/.stderr") || status=$?
    local err
    err=$(cat "$shared/.stderr")
    if [ "$refused" = yes ]; then
      expect_eq "$what: status" "$status" 2
      expect_eq "$what: the file behind the link" "$(cat "$victim")" "$(printf 'precious\r')"
      grep -q "price file D.: it is a symbolic link that another user owns in a shared folder" <<<"$err" ||
        [ "$file" = QUOTEWELL.DMP ] ||
        fail "$what: standard error [$err]"
      if [ "$file" = QUOTEWELL.DMP ]; then
        grep -q 'the report could not be written to QUOTEWELL.DMP' <<<"$err" ||
          fail "$what: standard error [$err]"
      fi
    else
      [ "$status" = 2 ] && fail "$what: refused [$err]"
      [ "$(cat "$victim")" = "$(printf 'precious\r')" ] && fail "$what: the link was not followed"
    fi
  }
  link_case "another user's link as the price file, root runs" nobody root yes D
  link_case "another user's link as the dump file, root runs" nobody root yes QUOTEWELL.DMP X=2
  link_case "root's own link as the price file" root root no D
  link_case "root's link as the price file, nobody runs" root nobody no D
  link_case "the runner's own link as the price file" nobody nobody no D
  if id -u daemon >/dev/null 2>&1; then
    link_case "a third user's link as the price file, nobody runs" daemon nobody yes D
  else
    echo "skipped: a third user's link (no user daemon)"
  fi
  # Outside a shared folder a link of anyone's is followed as before.
  rm -rf "${scratch:?}"/*
  printf 'precious\r\n' >"$scratch/victim"
  ln -s victim "$scratch/D"
  chown -h nobody "$scratch/D"
  capture
  run_headless /E
  expect_eq "another user's link outside a shared folder: status" "$status" 0
  expect_eq "another user's link outside a shared folder: D" "$(cat "$scratch/victim")" \
    "$(printf '"IBM",11.25\r')"
else
  echo "skipped: links of other users (needs root and the user nobody)"
fi

finish
