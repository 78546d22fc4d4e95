#!/bin/bash
# Makes the system calls of a real headless run fail, one at a time, through strace's fault
# injection (strace -e inject=CALL:error=ERRNO:when=N), and checks how every run ends:
#   - within a time bound (no hang, no endless loop);
#   - either byte for byte as the clean run (price file, standard error, status: the fault was
#     got over, as an EINTR must be);
#   - or told: a "quotewell: " line on standard error, status 2 with /E (or 128 + an ending
#     signal), a price file that is a prefix of whole lines of the clean run's (or the old
#     price file untouched), and so no line that the clean run lacks; the capture unchanged.
# Three folders: a small one (the shipped example, IN and OUTQ, an old price file) and the
# same read as a stream (INPUT=CON, standard input from the example: read and poll), each
# swept at every call of each kind; and a 3 MB generated capture, at a fixed stride of its
# calls.
# A summary table of the outcomes is printed always, and every bad run on failure.
#
# Left out: brk and mmap. The C library and the loader call them for memory of their own
# (the loader's first mmap maps the program's libraries); a failure there ends the process
# before the program runs, or is the host running out of memory in malloc, which the
# program meets as std::bad_alloc (the start-up's refusal) and is swept on its own in
# tests/run/memory_sweep_test.cpp. The loader's own openat, read, fstat and close calls
# (finding and reading the shared libraries) come before the program's first getcwd and are
# left out for the same reason: a library that cannot be loaded is no fault the program
# could report.
. "$(dirname "$0")/lib.sh"

command -v strace >/dev/null 2>&1 || {
  echo "strace is not installed: skipped"
  exit 77
}
strace -f -o /dev/null true 2>/dev/null || {
  echo "strace cannot trace here (no ptrace): skipped"
  exit 77
}

# A sanitized build makes calls of its own while the program runs (LeakSanitizer tests memory
# by writing it to a pipe, and a failure injected there stops the sanitizer, not the
# program), so the sweep is for the release build.
if grep -q __asan_init "$program" 2>/dev/null; then
  echo "skipped: a sanitized build makes system calls of its own"
  exit 77
fi

# The calls the program makes on its files and waits, with the errnos each can really give.
# lseek and fcntl give none of EIO, ENOSPC, EINTR, ENOMEM or EAGAIN on a plain file, so EINVAL
# stands for their failure.
declare -A ERRNOS=(
  [openat]="EIO ENOSPC EINTR ENOMEM EAGAIN"
  [read]="EIO EINTR ENOMEM EAGAIN"
  [pread64]="EIO EINTR ENOMEM EAGAIN"
  [write]="EIO ENOSPC EINTR EAGAIN"
  [lseek]="EINVAL"
  [newfstatat]="EIO ENOMEM"
  [ftruncate]="EIO EINTR"
  [fcntl]="EINVAL"
  [close]="EIO EINTR"
  [poll]="EINTR ENOMEM"
  [getdents64]="EIO ENOMEM"
)
CALLS="openat read pread64 write lseek newfstatat ftruncate fcntl close poll getdents64"
BOUND=30        # seconds a run may take
LARGE_STRIDE=3  # every so many calls of a kind on the large capture
LARGE_MOST=30   # positions at most per call and errno on the large capture
jobs=$(nproc 2>/dev/null || echo 4)

# --- the two folders and their clean runs ---
make_folders() {
  mkdir -p "$scratch/small" "$scratch/large"
  cp "$source_dir/examples/DJNR.PRN" "$scratch/small/DJNR.PRN"
  crlf 'INPUT=DJNR.PRN' >"$scratch/small/IN"
  crlf 'OUTPUT=D' >"$scratch/small/OUTQ"
  crlf 'old line' >"$scratch/small/D"
  mkdir -p "$scratch/stream"
  cp "$source_dir/examples/DJNR.PRN" "$scratch/stream/DJNR.PRN"
  crlf 'INPUT=CON' >"$scratch/stream/IN"
  crlf 'old line' >"$scratch/stream/D"
  crlf 'old line' >"$scratch/large/D"
  [ -x "$build/bench/make_capture" ] &&
    "$build/bench/make_capture" "$scratch/large/DJNR.PRN" 3 >/dev/null
}

# run_in FOLDER OUTPUT-DIR [STRACE-ARGS...]: copies FOLDER (the capture as a hard link), runs
# the program there with /E under strace (its trace to $TRACE), and leaves status, err and
# the folder (dir) in OUTPUT-DIR. Every run is in a folder as deep as every other: resolving
# a name looks at each folder on its path, so the number of calls depends on the depth.
run_in() {
  local folder=$1 out=$2
  shift 2
  mkdir -p "$out/dir"
  cp -p "$folder"/IN "$folder"/OUTQ "$out/dir/" 2>/dev/null
  cp -p "$folder/D" "$out/dir/D"
  ln "$folder/DJNR.PRN" "$out/dir/DJNR.PRN"
  local status=0 input=/dev/null
  # INPUT=CON: the capture comes on standard input.
  grep -q '^INPUT=CON' "$out/dir/IN" 2>/dev/null && input=$out/dir/DJNR.PRN
  (cd "$out/dir" && exec timeout -k 5 "$BOUND" strace -f -o "${TRACE:-/dev/null}" "$@" \
    "$program" /E <"$input" >"$out/out" 2>"$out/err") || status=$?
  echo "$status" >"$out/status"
}

# The clean runs, traced, give the number of calls of each kind, and the number made before
# the program's first own call (getcwd), which belong to the loader.
clean_run() {  # clean_run NAME
  local trace="$scratch/$1.trace"
  TRACE=$trace run_in "$scratch/$1" "$scratch/cases/clean-$1" -e trace="${CALLS// /,},getcwd"
  local call
  for call in $CALLS; do
    local total before
    total=$(grep -c " $call(" "$trace")
    before=$(sed -n '/ getcwd(/q;p' "$trace" | grep -c " $call(")
    echo "$call $before $total"
  done >"$scratch/$1.counts"
}

judge() {  # judge NAME CASE-DIR: prints the outcome of one run against the clean run NAME
  local name=$1 dir=$2 clean="$scratch/cases/clean-$1"
  local status
  status=$(cat "$dir/status")
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    echo "BAD:hang"
    return
  fi
  cmp -s "$dir/dir/DJNR.PRN" "$scratch/$name/DJNR.PRN" || {
    echo "BAD:capture-changed"
    return
  }
  if [ "$status" = "$(cat "$clean/status")" ] && cmp -s "$dir/err" "$clean/err" &&
    cmp -s "$dir/dir/D" "$clean/dir/D"; then
    echo "same"
    return
  fi
  case "$status" in
    2 | 129 | 130 | 131 | 141 | 143) ;;
    *)
      echo "BAD:status-$status"
      return
      ;;
  esac
  grep -q '^quotewell: ' "$dir/err" || {
    echo "BAD:untold"
    return
  }
  local d="$dir/dir/D" size
  if [ -e "$d" ]; then
    if ! cmp -s "$d" "$scratch/$name/D"; then
      size=$(stat -c %s "$d")
      if [ "$size" -gt 0 ] && [ "$(tail -c 2 "$d" | od -An -c | tr -d ' ')" != '\r\n' ]; then
        echo "BAD:part-line"
        return
      fi
      cmp -s -n "$size" "$d" "$clean/dir/D" || {
        echo "BAD:not-a-prefix"
        return
      }
    fi
  fi
  echo "told"
}

one_case() {  # one_case NAME CALL ERRNO N: runs and judges one injection
  local name=$1 call=$2 errno=$3 n=$4
  local dir="$scratch/cases/$name-$call-$errno-$n"
  run_in "$scratch/$name" "$dir" -e trace="$call" -e inject="$call:error=$errno:when=$n"
  local outcome
  outcome=$(judge "$name" "$dir")
  echo "$name $call $errno $n $outcome" >"$dir/outcome"
  # What a bad run left, for the table of failures; the rest is removed to save room.
  if [[ $outcome == BAD* ]]; then
    {
      echo "status $(cat "$dir/status"), standard error: $(head -c 300 "$dir/err" | tr '\n' '|')"
      echo "D: $(stat -c %s "$dir/dir/D" 2>/dev/null || echo missing) bytes, clean D:" \
        "$(stat -c %s "$scratch/cases/clean-$name/dir/D") bytes"
    } >"$dir/detail"
  fi
  rm -rf "$dir/dir"
}
export -f run_in judge one_case
export scratch program BOUND

make_folders
folders="small stream large"
# A build without the benchmarks (the sanitized one) has no capture maker.
if [ ! -x "$build/bench/make_capture" ]; then
  echo "skipped: the 3 MB capture (no $build/bench/make_capture in this build)"
  folders="small stream"
fi
mkdir -p "$scratch/cases"
for name in $folders; do
  clean_run "$name"
  [ "$(cat "$scratch/cases/clean-$name/status")" = 0 ] ||
    fail "the clean run of the $name capture ended with $(cat "$scratch/cases/clean-$name/status")"
done

# The list of cases: every call after the loader's on the small folder, a stride on the large.
: >"$scratch/cases.list"
for name in $folders; do
  while read -r call before total; do
    [ "$total" -gt "$before" ] || continue
    for errno in ${ERRNOS[$call]}; do
      if [ "$name" != large ]; then
        seq $((before + 1)) "$total"
      else
        seq $((before + 1)) "$LARGE_STRIDE" "$total" | head -n "$LARGE_MOST"
        echo "$total"
      fi | sort -un | while read -r n; do echo "$name $call $errno $n"; done
    done
  done <"$scratch/$name.counts"
done >>"$scratch/cases.list"
started=$(date +%s)
xargs -P "$jobs" -L 1 bash -c 'one_case "$@"' _ <"$scratch/cases.list"
took=$(($(date +%s) - started))

# --- the tables ---
cat "$scratch"/cases/*/outcome >"$scratch/outcomes"
runs=$(wc -l <"$scratch/outcomes")
echo "fault sweep: $runs runs in ${took} s ($jobs at a time); calls made by the clean runs" \
  "(loader's first, then all):"
for name in $folders; do
  echo "  $name: $(awk '{printf "%s %d/%d  ", $1, $2, $3}' "$scratch/$name.counts")"
done
echo
printf '%-6s %-11s %-7s %5s %5s %5s  %s\n' capture call errno runs same told bad
awk '{key = $1 " " $2 " " $3; runs[key]++; if ($5 == "same") same[key]++;
      else if ($5 == "told") told[key]++; else bad[key]++; if (!(key in seen)) {
      seen[key] = 1; order[++n] = key } }
     END { for (i = 1; i <= n; i++) { k = order[i]; split(k, f, " ");
       printf "%-6s %-11s %-7s %5d %5d %5d %5d\n", f[1], f[2], f[3], runs[k], same[k] + 0,
         told[k] + 0, bad[k] + 0 } }' "$scratch/outcomes"
bad=$(grep -c ' BAD:' "$scratch/outcomes" || true)
if [ "$bad" -gt 0 ]; then
  echo
  echo "bad runs:"
  grep ' BAD:' "$scratch/outcomes" | sort -k1,1 -k2,2 -k3,3 -k4,4n | while read -r name call errno n outcome; do
    echo "  $name $call:error=$errno:when=$n  $outcome"
    sed 's/^/      /' "$scratch/cases/$name-$call-$errno-$n/detail"
  done
  fail "$bad of $runs runs ended badly"
fi
finish
