#!/usr/bin/env bash
# Converts a generated capture headless and compares the time with `wc -l` and with the awk
# baseline on the same file: the best time of each, over at least nine runs and at least five
# seconds of runs (on a shared machine a busy moment only adds time, and five seconds outlast
# most of them); then compares peak memory for a small and a large capture.
#   bench/run_bench.sh [BUILD_DIR] [MEGABYTES] [LARGE_MEGABYTES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
megabytes=${2:-100}
large=${3:-1024}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=9
seconds=5

best_of_runs() {  # prints the best wall time in seconds of the command
  local best="" count=0 begun
  begun=$(date +%s.%N)
  while [ "$count" -lt "$runs" ] ||
        awk -v begun="$begun" -v now="$(date +%s.%N)" -v seconds="$seconds" \
          'BEGIN { exit !(now - begun < seconds) }'; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 </dev/null || true
    end=$(date +%s.%N)
    best=$(echo "$start $end ${best:-}" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
    count=$((count + 1))
  done
  echo "$best"
}

convert_in() {  # runs the program headless in folder $1; the subshell execs the program, so
  # that, like wc and mawk, it is timed as one process of its own
  (cd "$1" && exec "$build/quotewell" </dev/null >/dev/null 2>&1) || true
}

peak_rss_kib() {  # peak resident memory of the program converting in folder $1
  (cd "$1" && { /usr/bin/time -f %M "$build/quotewell" </dev/null 2>&1 >/dev/null || true; } | tail -n 1)
}

mkdir -p "$work/main"
"$build/bench/make_capture" "$work/main/DJNR.PRN" "$megabytes"
size=$(stat -c %s "$work/main/DJNR.PRN")
cat "$work/main/DJNR.PRN" >/dev/null  # warm the page cache

wc_time=$(best_of_runs wc -l "$work/main/DJNR.PRN")
awk_time=$(best_of_runs mawk -f "$here/baseline.awk" "$work/main/DJNR.PRN")
program_time=$(best_of_runs convert_in "$work/main")
lines=$(wc -l <"$work/main/D")

mkdir -p "$work/small" "$work/large"
"$build/bench/make_capture" "$work/small/DJNR.PRN" 1
small_rss=$(peak_rss_kib "$work/small")
"$build/bench/make_capture" "$work/large/DJNR.PRN" "$large"
large_rss=$(peak_rss_kib "$work/large")

awk -v size="$size" -v wc="$wc_time" -v mawk="$awk_time" -v prog="$program_time" \
    -v lines="$lines" -v small="$small_rss" -v large="$large_rss" -v largemb="$large" 'BEGIN {
  printf "capture: %.0f MB, %d price lines\n", size / 1048576, lines
  printf "wc -l:      %.3f s\n", wc
  printf "mawk:       %.3f s\n", mawk
  printf "quotewell:  %.3f s  (%.0f MB/s)\n", prog, size / 1048576 / prog
  printf "quotewell / wc -l: %.2f (target at most 6)\n", prog / wc
  printf "mawk / quotewell:  %.2f (target at least 10)\n", mawk / prog
  printf "peak RSS: %d KiB for 1 MB, %d KiB for %d MB (difference %d KiB, target under 1024)\n",
         small, large, largemb, large - small
}'
