# The program run without a terminal: it converts, shows nothing, never waits, and exits 255.
. "$(dirname "$0")/lib.sh" || exit 1

header='          CLOSE     OPEN      HIGH      LOW       LAST'

# The shipped example.
cp "$source_dir/examples/DJNR.PRN" "$scratch/"
run_headless
expect_eq "status after the example" "$status" 255
expect_eq "stderr after the example" "$stderr_text" ""
expect_file D '"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'
cmp -s "$source_dir/examples/DJNR.PRN" "$scratch/DJNR.PRN" || fail "the capture changed"

# The example read from a FIFO as it is written, 37 bytes at a time: lines, headers and rows
# split across writes still convert as from the file.
rm -f "${scratch:?}"/*
split -b 37 "$source_dir/examples/DJNR.PRN" "$scratch/.piece-"
mkfifo "$scratch/DJNR.PRN"
(for piece in "$scratch"/.piece-*; do cat "$piece"; sleep 0.01; done >"$scratch/DJNR.PRN") &
writer=$!
run_headless
wait "$writer"
expect_eq "status with a FIFO capture" "$status" 255
expect_file D '"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'
rm -f "${scratch:?}/DJNR.PRN" "${scratch:?}"/.piece-*

# No quote table: one line says so in place of the end message, which no one could answer;
# still 255, and no key wait. A capture that starts with its header has none either: the first
# line is never a header.
for first in "nothing" "$header"; do
  rm -f "${scratch:?}"/*
  crlf "$first" "ABC       12.345" "to see" >"$scratch/DJNR.PRN"
  run_headless
  expect_eq "status without quotes ($first)" "$status" 255
  expect_eq "no quote table ($first)" "$stderr_text" "quotewell: no quote table in DJNR.PRN"
done
# Named in IN, the capture is named as IN gives it.
crlf "INPUT=monday.prn" >"$scratch/IN"
crlf "nothing" >"$scratch/monday.prn"
run_headless
expect_eq "no quote table in a named capture" "$stderr_text" "quotewell: no quote table in monday.prn"
rm -f "$scratch/IN"
# Several captures on the command line: each one read is named, one that could not be opened
# only in its own line.
crlf "nothing" >"$scratch/A.PRN"
crlf "nothing" >"$scratch/B.PRN"
run_headless A.PRN B.PRN
expect_eq "no quote table in two captures" "$stderr_text" "quotewell: no quote table in A.PRN, B.PRN"
run_headless MISSING.PRN B.PRN
expect_eq "no quote table, one capture missing" "$stderr_text" \
  "quotewell: cannot open the capture MISSING.PRN: no such file
quotewell: no quote table in B.PRN"
run_headless MISSING.PRN
expect_eq "no quote table, the only capture missing" "$stderr_text" \
  "quotewell: cannot open the capture MISSING.PRN: no such file"
rm -f "$scratch/A.PRN" "$scratch/B.PRN"
[ -e "$scratch/D" ] && fail "a price file was created without quotes"

# Parameter files naming both files; the price file of an earlier run is replaced.
rm -f "${scratch:?}"/*
crlf "INPUT=quotes.txt" >"$scratch/IN"
crlf "OUTPUT=Prices.Qif" >"$scratch/OUTQ"
crlf "x" "$header" "ABC       12.345" >"$scratch/quotes.txt"
printf 'old line\r\n' >"$scratch/Prices.Qif"
run_headless
expect_eq "status with parameter files" "$status" 255
expect_file Prices.Qif '"ABC",12.345\r\n'

# A missing capture: the existing price file is emptied.
rm -f "${scratch:?}"/*
printf 'old line\r\n' >"$scratch/D"
run_headless
expect_eq "status without a capture" "$status" 255
expect_file D ''

# A directory named as the capture, and binary junk: no crash.
rm -f "${scratch:?}"/*
mkdir "$scratch/DJNR.PRN"
run_headless
expect_eq "status with a directory as capture" "$status" 255
rmdir "$scratch/DJNR.PRN"
head -c 200000 /dev/urandom >"$scratch/DJNR.PRN"
cp "$scratch/DJNR.PRN" "$scratch/original"
run_headless
expect_eq "status with a binary capture" "$status" 255
cmp -s "$scratch/DJNR.PRN" "$scratch/original" || fail "the binary capture changed"

# The price file naming the capture by another spelling: the capture is left whole.
rm -rf "${scratch:?}"/*
crlf "x" "$header" "ABC       12.345" >"$scratch/DJNR.PRN"
cp "$scratch/DJNR.PRN" "$scratch/original"
crlf 'OUTPUT=.\djnr.prn' >"$scratch/OUTQ"
run_headless
expect_eq "status with the capture as price file" "$status" 255
cmp -s "$scratch/DJNR.PRN" "$scratch/original" || fail "the capture was written to"

finish
