#!/bin/bash
# The program as a Linux filter, headless: captures and the price file named on the command
# line, standard input and output, "--", unknown and near-miss switches, the 18-item rule with
# names among the items; a live capture (a FIFO, a pipe) whose last row is written at once and
# kept through SIGINT; and no write to the capture or IN that a watcher could see.
. "$(dirname "$0")/lib.sh" || exit 1

example_prices='"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'
too_many='\r\nToo many arguments on the command line!\r\n'
lists='; quotewell --help lists the switches'
header='          CLOSE     OPEN      HIGH      LOW       LAST      VOL(00)'

# --- Folders before a run ----------------------------------------------------------------
example() {  # the example under its own name, under a name with a comma, and as "-x.prn"
  cp "$source_dir/examples/DJNR.PRN" "$scratch/monday.prn"
  cp "$source_dir/examples/DJNR.PRN" "$scratch/a,b.prn"
  cp "$source_dir/examples/DJNR.PRN" "$scratch/-x.prn"
}
example_old_d() { example; printf 'old line\r\n' >"$scratch/D"; }
example_params() {  # IN and OUTQ that name other files: a named capture or -o must win
  example
  crlf 'INPUT=NOTHERE.PRN' >"$scratch/IN"
  crlf 'OUTPUT=OTHER.CSV' >"$scratch/OUTQ"
}
example_old_out() { example; printf 'old line\r\n' >"$scratch/out.csv"; }
example_deep() {
  example
  deep="$scratch/a folder with a rather long name/and another one below it, with commas"
  mkdir -p "$deep"
  cp "$source_dir/examples/DJNR.PRN" "$deep/Monday Quotes.PRN"
}

# --- Checks of the folder after a run ----------------------------------------------------
files_are() {
  local listed
  listed=$(cd "$scratch" && ls -A | grep -v '^\.std' | sort | tr '\n' ' ')
  expect_eq "$what: files" "$listed" "$* "
}
stdout_is() { expect_eq "$what: stdout" "$(od -An -c <"$scratch/.stdout")" "$(printf "$1" | od -An -c)"; }
twice() { printf '%s%s' "$example_prices" "$example_prices"; }

# t WHAT SETUP STATUS "STDERR" "CHECK..." -- ARG...
#   STDERR: the lines expected, joined by "|"; the checks are run in turn after the run, and
#   stdin is monday.prn.
t() {
  what=$1
  local setup=$2 expected=$3 err=$4 checks=$5
  shift 6
  rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
  "$setup"
  status=0
  (cd "$scratch" && "$program" "$@" <"$scratch/monday.prn" >"$scratch/.stdout" 2>"$scratch/.stderr") ||
    status=$?
  expect_eq "$what: status" "$status" "$expected"
  expect_eq "$what: stderr" "$(cat "$scratch/.stderr")" "$(tr '|' '\n' <<<"$err")"
  local check
  while IFS= read -r check; do [ -n "$check" ] && eval "$check"; done <<<"$checks"
}

t "a capture by name" example 0 "" \
  "expect_file D '$example_prices'
   stdout_is ''" -- /E monday.prn
t "a capture and -o" example 0 "" \
  "expect_file out.csv '$example_prices'
   files_are -x.prn a,b.prn monday.prn out.csv" -- /E monday.prn -o out.csv
t "--output=FILE" example 0 "" "expect_file out.csv '$example_prices'" -- /E --output=out.csv monday.prn
t "IN and OUTQ are not read" example_params 0 "" \
  "expect_file out.csv '$example_prices'
   files_are -x.prn IN OUTQ a,b.prn monday.prn out.csv" -- /E monday.prn -o out.csv
t "-o - writes standard output" example 0 "" \
  "stdout_is '$example_prices'
   files_are -x.prn a,b.prn monday.prn" -- /E -o - monday.prn
t "- reads standard input" example 0 "" \
  "stdout_is '$example_prices'
   files_are -x.prn a,b.prn monday.prn" -- /E - -o -
t "several captures, a comma in a name" example_old_out 0 "" \
  "expect_file out.csv \"\$(twice)\"" -- /E monday.prn a,b.prn -o out.csv
t "a path with blanks and commas" example_deep 0 "" \
  "expect_file D '$example_prices'" -- /E "$scratch/a folder with a rather long name/and another one below it, with commas/Monday Quotes.PRN"
t "-- ends the switches" example 0 "" "expect_file D '$example_prices'" -- /E -- -x.prn
t "-o NONE writes nothing" example_old_d 0 "" \
  "expect_file D 'old line\r\n'
   files_are -x.prn D a,b.prn monday.prn" -- /E -o none monday.prn
t "a missing capture among several" example 2 \
  "quotewell: cannot open the capture nothere.prn: no such file" \
  "expect_file out.csv '$example_prices'" -- /E nothere.prn monday.prn -o out.csv
t "a later capture that is the price file" example_old_out 2 \
  "quotewell: the price file out.csv is also the capture ./out.csv, which emptying it would lose; nothing is converted" \
  "expect_file out.csv 'old line\r\n'" -- /E monday.prn ./out.csv -o out.csv
t "the first capture that is the price file" example 2 \
  "quotewell: the price file monday.prn is the capture; it is left as it is and no price line is written" \
  "cmp -s '$source_dir/examples/DJNR.PRN' '$scratch/monday.prn' || fail 'monday.prn changed'" \
  -- /E monday.prn -o monday.prn

# Refused before anything is touched: nothing on standard output, the old D kept.
for refused in \
  "--hlep|unknown switch \"--hlep\"$lists|did you mean \"--help\"?" \
  "--verison|unknown switch \"--verison\"$lists|did you mean \"--version\"?" \
  "--HELP|unknown switch \"--HELP\"$lists|did you mean \"--help\"?" \
  "-E|unknown switch \"-E\"$lists|did you mean \"/E\"?" \
  "-V|unknown switch \"-V\"$lists" \
  "/Q|unknown switch \"/Q\"$lists" \
  "Y=3|unknown switch \"Y=3\"$lists" \
  "-o|the switch \"-o\" needs a value: -o FILE$lists"; do
  argument=${refused%%|*}
  lines=$(sed 's/|/\nquotewell: /g' <<<"quotewell: ${refused#*|}" | tr '\n' '|')
  lines=${lines%|}
  t "refused: $argument" example_old_d 255 "$lines" \
    "expect_file D 'old line\r\n'
     stdout_is ''
     files_are -x.prn D a,b.prn monday.prn" -- monday.prn "$argument"
  t "refused with /E: $argument" example_old_d 2 "$lines" "expect_file D 'old line\r\n'" \
    -- /E monday.prn "$argument"
done

# The 18-item rule counts names like any other item: the capture, /E and 16 x /S are 18.
mapfile -t sixteen < <(for _ in $(seq 16); do echo /S; done)
t "18 items with a name" example 0 "" "expect_file D '$example_prices'" -- monday.prn /E "${sixteen[@]}"
t "19 items with names" example_old_d 2 "" \
  "stdout_is '$too_many'
   expect_file D 'old line\r\n'" -- monday.prn a,b.prn /E "${sixteen[@]}"

# --- A live capture ------------------------------------------------------------------------
# Its writer stops right after a row's CR LF. The row's price line is in the price file within
# half a second, and SIGINT then ends the run with 130 and the line kept.
row_line='"ABC",52.375\r\n'
live_bytes() { printf 'HELLO\r\n\r\n%s\r\nABC       52.375\r\n' "$header"; }

wait_for_line() {  # wait_for_line FILE: up to 0.5 s for the row's line
  local i
  for i in $(seq 50); do
    [ -s "$1" ] && [ "$(od -An -c <"$1")" = "$(printf "$row_line" | od -An -c)" ] && return 0
    sleep 0.01
  done
  return 1
}

live_check() {  # live_check WHAT PID PRICE-FILE
  local what=$1 pid=$2 file=$3
  wait_for_line "$file" || fail "$what: the row's line was not written within 0.5 s [$(od -An -c 2>/dev/null <"$file")]"
  kill -INT "$pid"
  local st=0
  wait "$pid" || st=$?
  expect_eq "$what: status after SIGINT" "$st" 130
  expect_file "${file#"$scratch"/}" "$row_line"
}

rm -rf "${scratch:?}"/*
mkfifo "$scratch/live.prn"
(cd "$scratch" && exec "$program" /E live.prn -o out.csv </dev/null 2>"$scratch/.stderr") &
pid=$!
exec 7<>"$scratch/live.prn"  # never waits, even when the program is gone
live_bytes >&7
live_check "a FIFO capture" "$pid" "$scratch/out.csv"
exec 7>&-

rm -rf "${scratch:?}"/*
mkfifo "$scratch/D"  # the price lines go to a FIFO that is read as they come, too
exec 8< <(cat "$scratch/D" >"$scratch/seen")
reader=$!
exec 7> >(cd "$scratch" && exec "$program" /E - 2>"$scratch/.stderr")
pid=$!
live_bytes >&7
live_check "standard input from a pipe, into a FIFO" "$pid" "$scratch/seen"
exec 7>&- 8<&-
kill "$reader" 2>/dev/null  # still waiting when the program never opened the FIFO

# --- Nothing that is only read is written --------------------------------------------------
if command -v inotifywait >/dev/null; then
  rm -rf "${scratch:?}"/*
  cp "$source_dir/examples/DJNR.PRN" "$scratch/"
  crlf 'INPUT=DJNR.PRN' >"$scratch/IN"
  crlf 'OUTPUT=D.' >"$scratch/OUTQ"
  touch -d '2001-02-03 04:05' "$scratch/DJNR.PRN" "$scratch/IN"
  inotifywait -m -e close_write -e modify -e attrib "$scratch/DJNR.PRN" "$scratch/IN" \
    "$scratch/OUTQ" >"$scratch/.events" 2>"$scratch/.watching" &
  watcher=$!
  for _ in $(seq 100); do grep -q 'Watches established' "$scratch/.watching" && break; sleep 0.02; done
  run_headless /E
  (cd "$scratch" && "$program" /E DJNR.PRN -o out.csv </dev/null >/dev/null 2>&1)
  sleep 0.2
  kill "$watcher"
  wait "$watcher" 2>/dev/null
  expect_eq "inotify: status" "$status" 0
  expect_eq "inotify: events on the capture and the parameter files" "$(cat "$scratch/.events")" ""
  expect_eq "inotify: the capture's time" "$(date -r "$scratch/DJNR.PRN" +%F\ %R)" "2001-02-03 04:05"
  expect_file D "$example_prices"
else
  echo "inotifywait is missing: the watcher check is skipped"
fi

finish
