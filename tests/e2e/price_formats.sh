#!/bin/bash
# The price formats on the real binary: the exact bytes of each format for one capture whose
# tickers need quoting and mapping, with and without a ticker map; adding to a price file twice
# and with one new price; a journal's other lines kept; refusals that touch nothing; two runs
# adding to one file at once; and each file read back by the program it is for, where Debian
# packages that program (ledger, hledger, bean-check).
. "$(dirname "$0")/lib.sh" || exit 1

# A row quoted in decimals: the ticker in columns 1 to 6, the price's point in column 13.
row() { printf '%-6s%*s\r\n' "$1" $((7 + ${#2} - $(expr index "$2" .))) "$2"; }
header='          CLOSE     OPEN      HIGH      LOW       LAST'
capture() {
  printf 'DJNR CURRENT QUOTES\r\n'
  printf '%s\r\n' "$header"; row IBM 112.500
  printf '%s\r\n' "$header"; row BRK.B 41.375
  printf '%s\r\n' "$header"; row 3M 96.000
  printf '%s\r\n' "$header"; row FIDSPX 12.345
  printf '%s\r\n' "$header"; row 'BR K' -0.500
}
map='# the names my books know\nBRK.B=BRK-B\n\n3M = MMM\nBR K=BRKK\n'

fresh() {
  rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
  capture >"$scratch/monday.prn"
  printf "$map" >"$scratch/tickers.map"
}

# --- The table: every format, with and without the map -------------------------------------
ledger='P 2027-01-02 IBM 112.5 USD\nP 2027-01-02 "BRK.B" 41.375 USD\nP 2027-01-02 "3M" 96 USD\nP 2027-01-02 FIDSPX 12.345 USD\nP 2027-01-02 "BR K" -0.5 USD\n'
ledger_mapped='P 2027-01-02 IBM 112.5 USD\nP 2027-01-02 "BRK-B" 41.375 USD\nP 2027-01-02 MMM 96 USD\nP 2027-01-02 FIDSPX 12.345 USD\nP 2027-01-02 BRKK -0.5 USD\n'
beancount='2027-01-02 price IBM 112.5 USD\n2027-01-02 price BRK.B 41.375 USD\n2027-01-02 price FIDSPX 12.345 USD\n'
beancount_mapped='2027-01-02 price IBM 112.5 USD\n2027-01-02 price BRK-B 41.375 USD\n2027-01-02 price MMM 96 USD\n2027-01-02 price FIDSPX 12.345 USD\n2027-01-02 price BRKK -0.5 USD\n'
gnucash='date,namespace,symbol,price,currency\n2027-01-02,NYSE,IBM,112.5,USD\n2027-01-02,NYSE,BRK.B,41.375,USD\n2027-01-02,NYSE,3M,96,USD\n2027-01-02,NYSE,FIDSPX,12.345,USD\n2027-01-02,NYSE,BR K,-0.5,USD\n'
gnucash_mapped='date,namespace,symbol,price,currency\n2027-01-02,NYSE,IBM,112.5,USD\n2027-01-02,NYSE,BRK-B,41.375,USD\n2027-01-02,NYSE,MMM,96,USD\n2027-01-02,NYSE,FIDSPX,12.345,USD\n2027-01-02,NYSE,BRKK,-0.5,USD\n'
quicken='"IBM",112.5\r\n"BRK.B",41.375\r\n"3M",96\r\n"FIDSPX",12.345\r\n"BR K",-0.5\r\n'
not_beancount='quotewell: ticker "3M" is not a beancount commodity name; map it with --map
quotewell: ticker "BR K" is not a beancount commodity name; map it with --map'

# table FORMAT MAPPED STATUS(/E) STDERR EXPECTED-BYTES
table() {
  local format=$1 mapped=$2 want=$3 err=$4 bytes=$5 args
  fresh
  args=(/E -f "$format" -o prices)
  [ "$format" != quicken ] && args+=(--date=2027-01-02)
  [ "$mapped" = yes ] && args+=(--map=tickers.map)
  run_headless "${args[@]}" monday.prn
  what="$format${mapped:+ map=$mapped}"
  expect_eq "$what: status" "$status" "$want"
  expect_eq "$what: stderr" "$stderr_text" "$err"
  if [ -n "$bytes" ]; then expect_file prices "$bytes"; else
    [ -e "$scratch/prices" ] && fail "$what: a price file was written"; fi
}
table quicken no 0 "" "$quicken"
table quicken yes 2 "quotewell: --map: the quicken format has no map; ledger, hledger, beancount and gnucash take one" ""
table ledger no 0 "" "$ledger"
table ledger yes 0 "" "$ledger_mapped"
table hledger no 0 "" "$ledger"
table hledger yes 0 "" "$ledger_mapped"
table beancount no 2 "$not_beancount" "$beancount"
table beancount yes 0 "" "$beancount_mapped"
table gnucash no 0 "" "$gnucash"
table gnucash yes 0 "" "$gnucash_mapped"

# Without a format the file is the Quicken file of old, through -o or OUTQ alike.
fresh
run_headless -o prices monday.prn
expect_eq "no format: status" "$status" 255
expect_file prices "$quicken"

# --- Adding to a price file ---------------------------------------------------------------
fresh
printf '; my journal\n2027-01-01 * Bought\n    Assets:Broker    10 IBM @ 100 USD\n    Assets:Cash\n' >"$scratch/prices"
kept='; my journal\n2027-01-01 * Bought\n    Assets:Broker    10 IBM @ 100 USD\n    Assets:Cash\n'
run_headless /E -f ledger --date=2027-01-02 --append -o prices monday.prn
expect_eq "append: status" "$status" 0
expect_file prices "$kept$ledger"
run_headless /E -f ledger --date=2027-01-02 --append -o prices monday.prn
expect_eq "append again: status" "$status" 0
expect_file prices "$kept$ledger"
{ capture; printf '%s\r\n' "$header"; row AAPL 41.125; } >"$scratch/tuesday.prn"
run_headless /E -f ledger --date=2027-01-02 --append -o prices tuesday.prn
expect_file prices "${kept}${ledger}P 2027-01-02 AAPL 41.125 USD\n"

# A last line without its line end is ended first; the date is the capture's own day.
fresh
printf 'P 2026-12-31 IBM 110 USD' >"$scratch/prices"
touch -d '2027-01-02 12:00' "$scratch/monday.prn"
run_headless -f ledger --append -o prices monday.prn
expect_file prices "P 2026-12-31 IBM 110 USD\n$ledger"

# --- Refusals touch nothing ------------------------------------------------------------------
refused() {  # refused WHAT STDERR ARGS...
  local what_refused=$1 err=$2
  shift 2
  fresh
  printf 'old\n' >"$scratch/prices"
  run_headless /E "$@"
  expect_eq "$what_refused: status" "$status" 2
  expect_eq "$what_refused: stderr" "$stderr_text" "$err"
  expect_file prices 'old\n'
}
refused "a day that is not" "quotewell: --date=2027-02-30: not a date" -f ledger --date=2027-02-30 -o prices monday.prn
refused "--date with quicken" "quotewell: --date: the quicken format has no date; ledger, hledger, beancount and gnucash take one" --date=2027-01-02 -o prices monday.prn
refused "a currency in small letters" "quotewell: --currency=usd: not a currency code; give three capital letters, such as USD or EUR" -f beancount --currency=usd -o prices monday.prn
refused "an unknown format" "quotewell: --format=qif: not a price format; the formats are quicken, ledger, hledger, beancount and gnucash" --format=qif -o prices monday.prn
refused "--append to standard output" "quotewell: --append: standard output cannot be read back; name the price file with -o" -f ledger --append -o - monday.prn
fresh
printf 'IBM=I\nIBM\n' >"$scratch/bad.map"
printf 'old\n' >"$scratch/prices"
run_headless /E -f ledger --map bad.map -o prices monday.prn
expect_eq "a bad map line: stderr" "$stderr_text" "quotewell: bad.map line 2: not TICKER=NAME"
expect_file prices 'old\n'

# A day after today is taken, with a warning.
fresh
run_headless /E -f beancount --map=tickers.map --date=2999-01-01 -o prices monday.prn
expect_eq "a day after today: status" "$status" 0
grep -q '^quotewell: --date=2999-01-01 is after today' <<<"$stderr_text" || fail "no warning for a day after today: [$stderr_text]"
expect_eq "a day after today: first line" "$(head -n 1 "$scratch/prices")" "2999-01-01 price IBM 112.5 USD"

# --- Two runs adding to one file at once never cut a line ----------------------------------
fresh
# About 5 MB of quote tables, written with awk so that a build without the benchmarks (the
# sanitized one) runs this check too.
awk 'BEGIN {
  header = "          CLOSE     OPEN      HIGH      LOW       LAST"
  for (i = 1; i <= 60000; i++) {
    printf "session chatter %d\r\n%s\r\n", i, header
    if (i % 2 == 0) printf "T%-9d%2d.%03d\r\n", i, i % 90 + 10, i % 1000
    else printf "T%-9d%35s%6d %d/8\r\n", i, "", i % 300 + 1, i % 7 + 1
  }
}' >"$scratch/big.prn"
(cd "$scratch" && "$program" -f ledger --date=2027-01-02 --append -o shared big.prn </dev/null 2>/dev/null) &
first=$!
(cd "$scratch" && "$program" -f ledger --date=2027-01-02 --append -o shared big.prn </dev/null 2>/dev/null) &
second=$!
wait "$first" "$second"
bad=$(grep -cvE '^P 2027-01-02 ("[^"]*"|[A-Za-z]+) -?[0-9]+(\.[0-9]+)? USD$' "$scratch/shared")
expect_eq "two runs at once: lines that are not whole price lines" "$bad" 0
[ "$(tail -c 1 "$scratch/shared" | od -An -c | tr -d ' ')" = '\n' ] || fail "two runs at once: the file does not end in a line end"

# --- Read back by the programs the files are for ---------------------------------------------
fresh
run_headless -f ledger --date=2027-01-02 -o prices.db monday.prn
printf '2027-01-01 * Bought\n    Assets:Broker    10 IBM @ 100 USD\n    Assets:Broker    2 "BRK.B" @ 40 USD\n    Assets:Broker    1 "3M" @ 90 USD\n    Assets:Broker    1 FIDSPX @ 12 USD\n    Assets:Broker    1 "BR K" @ 1 USD\n    Assets:Cash\n' >"$scratch/main.ledger"
if command -v ledger >/dev/null; then
  got=$(cd "$scratch" && ledger -f main.ledger --price-db prices.db prices 2>&1 | grep '2027/01/02' | tr -s ' ')
  expect_eq "ledger reads the prices" "$got" '2027/01/02 IBM USD112.5
2027/01/02 "BRK.B" USD41.375
2027/01/02 "3M" USD96
2027/01/02 FIDSPX USD12.345
2027/01/02 "BR K" USD-0.5'
else
  echo "skipped: ledger is not installed (Debian package ledger)"
fi
if command -v hledger >/dev/null; then
  run_headless -f hledger --date=2027-01-02 -o prices.journal monday.prn
  printf 'include prices.journal\n' >"$scratch/main.journal"
  got=$(cd "$scratch" && hledger -f main.journal prices 2>&1)
  expect_eq "hledger reads the prices" "$got" "$(printf "$ledger")"
else
  echo "skipped: hledger is not installed (Debian package hledger)"
fi
if command -v bean-check >/dev/null; then
  run_headless -f beancount --map=tickers.map --date=2027-01-02 -o prices.beancount monday.prn
  printf 'option "operating_currency" "USD"\ninclude "prices.beancount"\n' >"$scratch/main.beancount"
  got=$(cd "$scratch" && bean-check main.beancount 2>&1) || fail "bean-check refused the prices: $got"
  expect_eq "bean-check says nothing" "$got" ""
  got=$(cd "$scratch" && bean-report main.beancount all_prices 2>&1 | awk '{ print $1, $2, $3, $4 + 0, $5 }' | sort)
  expect_eq "beancount holds the prices" "$got" "$(printf "$beancount_mapped" | sort)"
else
  echo "skipped: bean-check is not installed (Debian package beancount)"
fi
# GnuCash imports its CSV only through the assistant of its window; the columns are checked
# against the assistant's layout: a header line to skip, then date (y-m-d), namespace, symbol,
# amount and currency, comma separated.
run_headless -f gnucash --date=2027-01-02 -o prices.csv monday.prn
bad=$(tail -n +2 "$scratch/prices.csv" | grep -cvE '^[0-9]{4}-[0-9]{2}-[0-9]{2},[^,]+,[^,]+,-?[0-9]+(\.[0-9]+)?,[A-Z]{3}$')
expect_eq "gnucash: rows not of the columns date,namespace,symbol,price,currency" "$bad" 0
expect_eq "gnucash: header" "$(head -n 1 "$scratch/prices.csv")" "date,namespace,symbol,price,currency"

finish
