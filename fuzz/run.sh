#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 30) on a copy of its seed corpus.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS]
# Exits non-zero when a target crashes; the crashing input's path is in the output.
set -u
build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
artifacts_root=$(mktemp -d)  # kept when a target crashes, for its input
trap 'rm -rf "$work"' EXIT
status=0
for target in line_reading read_until number conversion help_file help_window run_length price_lines formatted_line; do
  binary="$build/fuzz/${target}_fuzz"
  if [[ ! -x $binary ]]; then
    echo "missing $binary" >&2
    status=1
    continue
  fi
  corpus="$work/corpus/$target"
  artifacts="$artifacts_root/$target"
  mkdir -p "$corpus" "$artifacts"
  cp "$here/corpus/$target"/* "$corpus"/
  echo "== $target"
  # The conversion writes its end message to standard error; close_fd_mask keeps that quiet
  # while libFuzzer's own report still shows.
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -close_fd_mask=2 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" > "$work/$target.log" 2>&1; then
    status=1
    echo "CRASH in $target:"
    grep -E 'ERROR|SUMMARY|check failed|Test unit written to' "$work/$target.log" || tail -40 "$work/$target.log"
  fi
  grep -E '^#[0-9]+' "$work/$target.log" | tail -1
  grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$work/$target.log"
done
if [[ $status -eq 0 ]]; then rm -rf "$artifacts_root"; else echo "crash inputs kept in $artifacts_root"; fi
exit $status
