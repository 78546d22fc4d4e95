#!/bin/bash
# Read and write errors of the real binary, made by strace's fault injection on the calls that
# touch the capture or the price file (-P limits both the trace and the count to that file), on
# a capture of about 3 MB.
# Whatever fails, a headless /E run must say so on standard error, end with status 2, and leave
# a price file that is a prefix of whole lines of the clean run's: no line after a lost one, no
# price made from a row that was not read whole.
#
#   a capture read fails (EIO) at every block in turn    the read failure, status 2
#   a capture read asks to be made again later (EAGAIN)   the same
#   the first of two captures fails to be read            the second is not converted after it
#   the capture opens only for writing                    the read failure, status 2
#   a price file write fails (EIO, ENOSPC, EPIPE, ...)    whole lines, the count true
#   the price file's last close fails (EIO, ENOSPC)       told, status 2; EINTR: no failure
#   a write to a price FIFO fails                         its reader gets no line after it
#   the price file cannot be emptied at the start         no line added to its old lines
#   the cut of a price file just created fails            that cut is reported, nothing else
#   the price file cannot be made at the first quote      no line at all, not the later ones
#   --append: each open, or each stat, of the price file fails  as clean, or told: what it
#                                                         held kept, no line after a lost one
#   another program cuts the capture while it is read     "shrank", no line from past the cut
. "$(dirname "$0")/lib.sh"

if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "skip: strace cannot trace here"
  exit 77
fi
capture="$scratch/DJNR.PRN"
prices="$scratch/D"
# About 3 MB over some 50 blocks of 64 KiB: chatter, quote tables in the decimal and the
# fraction form, and lines of every length, so that lines and rows fall across block ends.
awk 'BEGIN {
  header = "          CLOSE     OPEN      HIGH      LOW       LAST"
  for (i = 1; i <= 20000; i++) {
    printf "session chatter %d %.*s\r\n", i, i % 61, "................................................................"
    printf "%s\r\n", header
    if (i % 3 == 0) printf "T%-9d%2d.%03d\r\n", i, i % 90 + 10, i % 1000
    else printf "T%-9d%35s%6d %d/8\r\n", i, "", i % 300 + 1, i % 7 + 1
  }
}' >"$capture"
run_headless /E
expect_eq "clean run: status" "$status" 0
cp "$prices" "$scratch/.clean"
clean_lines=$(wc -l <"$scratch/.clean")

# injected WHAT ARGS...: the program run headless under strace with the given filter and
# injection; sets $status and $stderr_text like run_headless.
injected() {
  status=0
  (cd "$scratch" && strace -o /dev/null "$@" "$program" /E </dev/null >.stdout 2>.stderr) ||
    status=$?
  stderr_text=$(cat "$scratch/.stderr")
}
# whole_prefix FILE FULL: FILE is missing, empty or ends in CR LF, and is a prefix of FULL.
whole_prefix() {
  [ -e "$1" ] || return 0
  local size
  size=$(stat -c %s "$1")
  if [ "$size" -gt 0 ] && [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    echo "ends in a part line"
    return 1
  fi
  cmp -s -n "$size" "$1" "$2" || {
    echo "is not a prefix of $(basename "$2")"
    return 1
  }
}
# expect_failed WHAT MESSAGE: status 2, MESSAGE on standard error, the price file a prefix of
# whole lines of the clean run's.
expect_failed() {
  expect_eq "$1: status" "$status" 2
  case "$stderr_text" in
    *"$2"*) ;;
    *) fail "$1: standard error [$stderr_text] lacks [$2]" ;;
  esac
  local problem
  problem=$(whole_prefix "$prices" "$scratch/.clean") || fail "$1: the price file $problem"
}

# --- a capture read that fails at each block in turn ---
# Each block of the capture is one pread64; the count comes from a clean traced run. Before,
# a failure at 12 of these places ended in status 0, a third of the lines and a header taken
# for its own row.
(cd "$scratch" && strace -o .reads -P "$capture" -e trace=pread64 "$program" /E </dev/null \
  >/dev/null 2>&1)
reads=$(grep -c '^pread64' "$scratch/.reads")
[ "$reads" -gt 40 ] || fail "the capture took only $reads reads"
for ((n = 1; n <= reads; n++)); do
  rm -f "$prices"
  injected -P "$capture" -e trace=pread64 -e inject=pread64:error=EIO:when=$n
  expect_failed "read $n of $reads fails with EIO" \
    "quotewell: cannot read the capture DJNR.PRN to its end: "
done

# A plain file's read that asks to be made again later (EAGAIN) is no end of the data either.
# Before, the block's end was taken for the capture's, and its part row for a last line.
for ((n = 2; n <= reads; n += 9)); do
  rm -f "$prices"
  injected -P "$capture" -e trace=pread64 -e inject=pread64:error=EAGAIN:when=$n
  expect_failed "read $n of $reads fails with EAGAIN" \
    "quotewell: cannot read the capture DJNR.PRN to its end: "
done

# Two captures into one price file: after the first fails, no line of the second may follow
# its lost rows. Before, the second capture's lines came after them.
cp "$capture" "$scratch/SECOND.PRN"
(cd "$scratch" && "$program" /E DJNR.PRN SECOND.PRN </dev/null >/dev/null 2>&1 && cp D .clean2)
rm -f "$prices"
status=0
(cd "$scratch" && strace -o /dev/null -P "$capture" -e trace=pread64 \
  -e inject=pread64:error=EIO:when=5 "$program" /E DJNR.PRN SECOND.PRN </dev/null >.stdout \
  2>.stderr) || status=$?
expect_eq "the first of two captures fails: status" "$status" 2
problem=$(whole_prefix "$prices" "$scratch/.clean2") ||
  fail "the first of two captures fails: the price file $problem"

# --- a capture that opens only for writing ---
# The read-write open fails, the write-only one succeeds, and no read can be made.
for errno in EACCES EIO ENOMEM; do
  rm -f "$prices"
  injected -P "$capture" -e trace=openat -e inject=openat:error=$errno:when=1
  expect_failed "the capture's read-write open fails with $errno" \
    "quotewell: cannot read the capture DJNR.PRN to its end: permission denied"
done
# The same with a capture of mode 0200, owned by the user who runs the program (root reads
# any file, so a root runner runs it as nobody).
mkdir "$scratch/writeonly"
cp "$capture" "$scratch/writeonly/DJNR.PRN"
chmod 0200 "$scratch/writeonly/DJNR.PRN"
as_runner=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null; then
    chown nobody "$scratch/writeonly" "$scratch/writeonly/DJNR.PRN"
    chmod 0711 "$scratch"
    as_runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    as_runner=(skip)
  fi
fi
if [ "${as_runner[0]:-}" = skip ]; then
  echo "skip: a capture of mode 0200 (root, and no setpriv to run as another user)"
else
  status=0
  (cd "$scratch/writeonly" && "${as_runner[@]}" "$program" /E </dev/null >.stdout 2>.stderr) ||
    status=$?
  stderr_text=$(cat "$scratch/writeonly/.stderr")
  expect_eq "a capture of mode 0200: status" "$status" 2
  case "$stderr_text" in
    *"quotewell: cannot read the capture DJNR.PRN to its end: permission denied"*) ;;
    *) fail "a capture of mode 0200: standard error [$stderr_text]" ;;
  esac
fi

# --- a failed write of the price file ---
# Every errno takes the path of a full disk: the file goes back to its last whole line and
# takes no later line, and the message counts the lines it holds. Before, after EIO the file
# held a blank line and then the lines after the lost block.
for errno in EIO ENOSPC EPIPE EFBIG EDQUOT; do
  for n in 1 2; do
    rm -f "$prices"
    injected -P "$prices" -e trace=write,pwrite64 -e inject=write,pwrite64:error=$errno:when=$n
    what="write $n of the price file fails with $errno"
    held=$(wc -l <"$prices" 2>/dev/null || echo 0)
    expect_failed "$what" "quotewell: cannot write the price file D.: "
    case "$stderr_text" in
      *"; $held price lines reached it"*) ;;
      *) fail "$what: the file holds $held lines, standard error says [$stderr_text]" ;;
    esac
  done
done

# The close after the last write fails: a network file system may tell only there that the
# bytes did not reach the disk. Before, the run ended in status 0 and said nothing. A close
# interrupted by a signal (EINTR) has closed the file and lost nothing.
rm -f "$prices"
(cd "$scratch" && strace -o .closes -P "$prices" -e trace=close "$program" /E </dev/null \
  >/dev/null 2>&1)
closes=$(grep -c '^close' "$scratch/.closes")
for errno in EIO ENOSPC; do
  rm -f "$prices"
  injected -P "$prices" -e trace=close -e inject=close:error=$errno:when=$closes
  expect_failed "the last close of the price file fails with $errno" \
    "quotewell: cannot write the price file D.: "
done
rm -f "$prices"
injected -P "$prices" -e trace=close -e inject=close:error=EINTR:when=$closes
expect_eq "the last close of the price file is interrupted: status" "$status" 0
cmp -s "$prices" "$scratch/.clean" || fail "the last close is interrupted: the price file differs"

# A price FIFO: its reader must get no line after the lost one. Before, it got every line but
# the lost one.
rm -f "$prices"
mkfifo "$prices"
(timeout 30 cat "$prices" >"$scratch/.fifo_got") &
reader=$!
injected -P "$prices" -e trace=write -e inject=write:error=EIO:when=3
wait "$reader"
expect_eq "write 3 to a price FIFO fails: status" "$status" 2
problem=$(whole_prefix "$scratch/.fifo_got" "$scratch/.clean") ||
  fail "write 3 to a price FIFO fails: what its reader got $problem"
rm -f "$prices"

# --- the price file cannot be emptied at the start ---
# Its old lines stay, and no new line may follow them. Before, the new lines followed the old
# ones, and ENOSPC or EFBIG on the cut even ended in status 0.
for errno in EIO EPERM ENOSPC EFBIG; do
  printf 'an old line\r\n' >"$prices"
  injected -P "$prices" -e trace=ftruncate -e inject=ftruncate:error=$errno:when=1
  expect_eq "the cut at the start fails with $errno: status" "$status" 2
  case "$stderr_text" in
    *"quotewell: cannot empty the price file D.: "*) ;;
    *) fail "the cut at the start fails with $errno: standard error [$stderr_text]" ;;
  esac
  [ "$(cat "$prices")" = $'an old line\r' ] ||
    fail "the cut at the start fails with $errno: D holds $(wc -l <"$prices") lines"
done

# --- the cut of a price file just made fails ---
# The file was made; only its cut failed, and that is what the run reports. Before, it said
# "cannot create the price file".
for errno in EIO EPERM; do
  rm -f "$prices"
  injected -P "$prices" -e trace=ftruncate -e inject=ftruncate:error=$errno:when=1
  expect_failed "the cut of a new price file fails with $errno" \
    "quotewell: cannot empty the price file D.: "
  case "$stderr_text" in
    *"cannot create"*) fail "the cut of a new price file fails with $errno: [$stderr_text]" ;;
  esac
done

# --- the price file cannot be made at the first quote ---
# The first quote's line is lost, so no later line may follow it. Before, the next quote made
# the file and every line but the first reached it.
for errno in EIO ENOSPC EPERM; do
  rm -f "$prices"
  injected -P "$prices" -e trace=openat -e inject=openat:error=$errno:when=1
  expect_failed "making the price file fails with $errno" \
    "quotewell: cannot create the price file D.: "
  [ ! -s "$prices" ] || fail "making the price file fails with $errno: D holds $(wc -l <"$prices") lines"
done

# --- appending: every call of a kind on the price file fails in turn ---
# each_call_fails WHAT FILE HELD CALL ERRNOS ARGS...: FILE starts as HELD each time; the program
# runs with /E ARGS once clean under strace (which counts CALL on FILE), then once for each such
# call failing with each errno in turn. Each run must end as the clean one (status 0, the same
# file), or be told: status 2, a "quotewell: " line, and FILE still HELD followed by whole lines
# of the clean run's only.
each_call_fails() {
  local what=$1 file=$2 held=$3 call=$4 errnos=$5
  shift 5
  local run=("$program" /E "$@")
  cp "$held" "$file"
  (cd "$scratch" && strace -o .calls -P "$file" -e trace="$call" "${run[@]}" </dev/null \
    >/dev/null 2>&1) || fail "$what: the clean run failed"
  cp "$file" "$scratch/.clean_run"
  local calls n errno case_name
  calls=$(grep -c "^$call(" "$scratch/.calls")
  for ((n = 1; n <= calls; n++)); do
    for errno in $errnos; do
      case_name="$what, $call $n of $calls fails with $errno"
      cp "$held" "$file"
      status=0
      (cd "$scratch" && strace -o /dev/null -P "$file" -e trace="$call" \
        -e inject="$call:error=$errno:when=$n" "${run[@]}" </dev/null >.stdout 2>.stderr) ||
        status=$?
      stderr_text=$(cat "$scratch/.stderr")
      if [ "$status" = 0 ]; then
        cmp -s "$file" "$scratch/.clean_run" || fail "$case_name: status 0, but the file differs"
        continue
      fi
      expect_eq "$case_name: status" "$status" 2
      case "$stderr_text" in
        "quotewell: "*) ;;
        *) fail "$case_name: standard error [$stderr_text]" ;;
      esac
      cmp -s -n "$(stat -c %s "$held")" "$file" "$held" || fail "$case_name: what it held is gone"
      cmp -s -n "$(stat -c %s "$file")" "$file" "$scratch/.clean_run" ||
        fail "$case_name: not a prefix of the clean run's file"
      [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] ||
        fail "$case_name: the file ends in a part line"
    done
  done
}

# With --append the file is held open for reading until its first write, which opens it for
# writing. When that open fails, the first line is lost, and no later line may follow it.
# Before, the next line's open worked and the file got a blank line and every line after the
# lost one, with "0 price lines reached it".
printf 'an old line\r\n' >"$scratch/.old"
each_call_fails "--append" "$prices" "$scratch/.old" openat "EIO EAGAIN" --append

# A failed stat of the open price file made it a FIFO: it was not read back, and a ledger file
# got the prices it held a second time, with status 0. The file holds the capture's first price.
dated=(-f ledger --date=2027-01-02 --append -o prices.db)
rm -f "$scratch/prices.db"
(cd "$scratch" && "$program" "${dated[@]}" </dev/null >/dev/null 2>&1)
head -n 1 "$scratch/prices.db" >"$scratch/.held"
each_call_fails "ledger --append" "$scratch/prices.db" "$scratch/.held" newfstatat EIO "${dated[@]}"
rm -f "$scratch/prices.db"

# --- the capture shrinks while it is read ---
# The run is held at entry to its sixth read of the capture (strace delays it) while the
# capture is cut inside the block that read asks for, in the middle of a line. Before, the
# run made lines from the bytes left before the cut, the last one from a part row, with
# status 0.
cut=$((5 * 65536 + 3000))
head -c "$cut" "$capture" >"$scratch/.cut"
(cd "$scratch" && mv DJNR.PRN .whole && mv .cut DJNR.PRN && "$program" /E </dev/null >/dev/null \
  2>&1; cp D .upto_cut; mv .whole DJNR.PRN)
rm -f "$prices"
(cd "$scratch" &&
  exec strace -o /dev/null -P "$capture" -e trace=pread64 \
    -e inject=pread64:delay_enter=3000000:when=6 "$program" /E </dev/null >.stdout 2>.stderr) &
tracer=$!
traced=""
for ((i = 0; i < 200; i++)); do
  traced=$(pgrep -P "$tracer" | head -1)
  # /proc/PID/syscall starts with 17 (pread64) while the run is held at its entry.
  [ -n "$traced" ] && grep -q '^17 ' "/proc/$traced/syscall" 2>/dev/null && break
  sleep 0.05
done
if [ -n "$traced" ] && grep -q '^17 ' "/proc/$traced/syscall" 2>/dev/null; then
  truncate -s "$cut" "$capture"
  status=0
  wait "$tracer" || status=$?
  stderr_text=$(cat "$scratch/.stderr")
  expect_failed "the capture is cut while it is read" \
    "quotewell: the capture DJNR.PRN shrank while it was read"
  [ "$(wc -l <"$prices")" -le "$(($(wc -l <"$scratch/.upto_cut") - 1))" ] ||
    fail "the capture is cut while it is read: a line from the part row at the cut"
else
  wait "$tracer"
  fail "the run was never seen held at its sixth read of the capture"
fi

finish
