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

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
