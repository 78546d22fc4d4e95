# Shared helpers of the end-to-end tests: a scratch folder, the program run headless in it,
# and checks that say what differed.
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
program="$build/quotewell"
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0

# Runs the program headless in the scratch folder; sets $status and $stderr_text.
run_headless() {
  status=0
  (cd "$scratch" && "$program" "$@" </dev/null >"$scratch/.stdout" 2>"$scratch/.stderr") || status=$?
  stderr_text=$(cat "$scratch/.stderr")
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

expect_eq() {  # expect_eq WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"
}

expect_file() {  # expect_file FILE EXPECTED-BYTES (printf format)
  local expected actual
  expected=$(printf "$2" | od -An -c)
  actual=$(od -An -c <"$scratch/$1" 2>/dev/null || echo "(missing)")
  [ "$actual" = "$expected" ] || fail "$1 holds [$actual], expected [$expected]"
}

crlf() {  # prints its arguments as lines ended by CR LF
  local line
  for line in "$@"; do printf '%s\r\n' "$line"; done
}

# wait_for_status PID SECONDS: sets $status to the process's exit status, or 999 when it is
# still running after SECONDS (it is then killed).
wait_for_status() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    status=999
    return
  fi
  status=0
  wait "$1" || status=$?
}
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
