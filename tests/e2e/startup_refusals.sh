#!/bin/bash
# The checks before the run, headless: how many command-line items the program takes, what it
# says when there are too many, and what the memory switch X= can and cannot do.
#
# The items are counted as the user typed them: the words joined by blanks, with a word that
# holds a blank (or is empty) in quotes. So ",,," given as one word is three items, and so are
# the three words "," "," ",". X= is taken as given; what too small a pool does is checked in
# script_interface.sh. The checks below show that small pools still run a full conversion,
# long paths and all.
. "$(dirname "$0")/lib.sh" || exit 1

example_prices='"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'
refusal=$'\r\nToo many arguments on the command line!\r\n'

fresh() {  # an empty scratch folder holding the example capture
  rm -rf "${scratch:?}"/* "${scratch:?}"/.stdout "${scratch:?}"/.stderr
  cp "$source_dir/examples/DJNR.PRN" "$scratch/"
}

stdout_bytes() { od -An -c <"$scratch/.stdout"; }

# A normal run: status 255, nothing on either output, the example's price file, no dump.
expect_normal_run() {  # expect_normal_run WHAT ARG...
  local what=$1
  shift
  fresh
  run_headless "$@"
  expect_eq "$what: status" "$status" 255
  expect_eq "$what: stdout" "$(stdout_bytes)" ""
  expect_eq "$what: stderr" "$stderr_text" ""
  expect_file D "$example_prices"
  [ -e "$scratch/QUOTEWELL.DMP" ] && fail "$what: a dump file was written"
  cmp -s "$source_dir/examples/DJNR.PRN" "$scratch/DJNR.PRN" || fail "$what: the capture changed"
}

# A refusal: status 255, exactly the message on stdout, nothing else, no file touched.
expect_refused() {  # expect_refused WHAT ARG...
  local what=$1
  shift
  fresh
  printf 'old line\r\n' >"$scratch/D"
  run_headless "$@"
  expect_eq "$what: status" "$status" 255
  expect_eq "$what: stdout" "$(stdout_bytes)" "$(printf '%s' "$refusal" | od -An -c)"
  expect_eq "$what: stderr" "$stderr_text" ""
  expect_file D 'old line\r\n'
  [ -e "$scratch/QUOTEWELL.DMP" ] && fail "$what: a dump file was written"
  local files
  files=$(cd "$scratch" && ls -A | grep -v '^\.std' | sort | tr '\n' ' ')
  expect_eq "$what: files in the folder" "$files" "D DJNR.PRN "
}

# The capture by name, then /S (sound off, which a headless run has no use for) as often as asked:
# names and switches count alike.
words() { echo DJNR.PRN; for ((i = 2; i <= $1; i++)); do echo /S; done; }
commas() { printf ',%.0s' $(seq "$1"); }

mapfile -t w18 < <(words 18)
mapfile -t w19 < <(words 19)
expect_normal_run "18 words" "${w18[@]}"
expect_refused "19 words" "${w19[@]}"
expect_refused "40 words" $(words 40)

# Separate comma words count one each.
mapfile -t c18 < <(for _ in $(seq 18); do echo ,; done)
expect_normal_run "18 commas as separate words" "${c18[@]}"
expect_refused "19 commas as separate words" "${c18[@]}" ,
# A word of commas counts its commas, as typed.
expect_normal_run "18 commas as one word" "$(commas 18)"
expect_refused "19 commas as one word" "$(commas 19)"
# The first comma after a word only ends that word: 16 words and ",,," are 18 items, 17 words
# and ",,," are 19.
expect_normal_run "16 words and a word of 3 commas" "${w18[@]:2}" "$(commas 3)"
expect_refused "17 words and a word of 3 commas" "${w18[@]:1}" "$(commas 3)"
# A capture whose name holds blanks and commas: 17 switches and the name are 18 items.
fresh
cp "$scratch/DJNR.PRN" "$scratch/a, b,,c"
run_headless "${w18[@]:1}" "a, b,,c"
expect_eq "a word with blanks and commas is one item: status" "$status" 255
expect_eq "a word with blanks and commas is one item: stderr" "$stderr_text" ""
expect_file D "$example_prices"

# Switches count as items like any other word, and the count is checked before they act.
expect_normal_run "17 words and X=64" "${w18[@]:1}" X=64
expect_refused "18 words and X=64" "${w18[@]}" X=64

# Small pools still convert fully, also with IN and OUTQ open and the files named by long
# paths, which the open-file register keeps in the pool.
for x in X=3 x=63 X=64 /X=64; do expect_normal_run "$x" "$x"; done
fresh
deep="$scratch"
while [ ${#deep} -lt 3600 ]; do deep="$deep/$(printf 'd%.0s' $(seq 200))"; done
mkdir -p "$deep"
cp "$scratch/DJNR.PRN" "$deep/DJNR.PRN"
dos_deep='C:'$(printf '%s' "$deep" | tr / '\\')
crlf "INPUT=DJNR.PRN" >"$deep/IN"
crlf "OUTPUT=D." >"$deep/OUTQ"
status=0
(cd "$deep" && "$program" X=64 </dev/null >"$scratch/.stdout" 2>"$scratch/.stderr") || status=$?
expect_eq "X=64 in a deep folder: status" "$status" 255
expect_eq "X=64 in a deep folder: stderr" "$(cat "$scratch/.stderr")" ""
[ -e "$deep/QUOTEWELL.DMP" ] && fail "X=64 in a deep folder: a dump file was written"
[ "$(od -An -c <"$deep/D" 2>/dev/null)" = "$(printf "$example_prices" | od -An -c)" ] ||
  fail "X=64 in a deep folder ($dos_deep, ${#deep} characters): price file [$(cat "$deep/D" 2>&1)]"

finish
