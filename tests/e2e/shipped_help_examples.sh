# What the shipped help shows works as written: the example capture converts to the price lines
# the page promises, the parameter files it shows name the files they say, the switches it
# lists are taken and its exit statuses are the program's. Everything is read from
# help/darera.hs, so the help cannot drift away from the program unnoticed.
. "$(dirname "$0")/lib.sh" || exit 1

help_source="$source_dir/help/darera.hs"

# The text block of one page, as written in the source.
page_text() {
  awk -v name="$1" '
    $1 == "page" { here = ($2 == name); next }
    here && $0 == "text" { inside = 1; next }
    inside && $0 == "end" { inside = 0; here = 0; next }
    inside { print }' "$help_source"
}
# The text of every {STYLE:...} on the page, one a line, with its escapes undone.
styled() {  # styled PAGE STYLE
  page_text "$1" | grep -o "{$2:[^}]*}" | sed -e "s/^{$2://" -e 's/}$//' -e 's/\\\(.\)/\1/g'
}

# The capture page: rows in the example style alone on a line are the capture; the quoted
# example texts are the price lines it promises. A capture's first line is never a header, as
# the page says, so the greeting of a real session comes first.
capture_page=$(page_text CAPTURE)
rows=$(printf '%s\n' "$capture_page" | sed -n 's/^ *{eg:\(.*\)} *$/\1/p')
promised=$(styled CAPTURE eg | grep '^"')
[ -n "$rows" ] || fail "no example rows on the capture page"
[ -n "$promised" ] || fail "no price lines promised on the capture page"
{
  crlf "DJNR"
  printf '%s\n' "$rows" | while IFS= read -r row; do crlf "$row"; done
} >"$scratch/DJNR.PRN"
run_headless
expect_eq "status with the capture page's example" "$status" 255
expect_eq "price lines of the capture page's example" "$(tr -d '\r' <"$scratch/D" 2>/dev/null)" "$promised"
expect_eq "line ends of the price file" "$(grep -sc $'\r$' "$scratch/D")" \
  "$(printf '%s\n' "$promised" | wc -l)"
cp "$scratch/DJNR.PRN" "$scratch/.example"

# The parameter files page: the IN and OUTQ lines it shows, with the folders they name.
input_line=$(styled PARAMS eg | grep '^INPUT=')
output_line=$(styled PARAMS eg | grep '^OUTPUT=')
[ -n "$input_line" ] && [ -n "$output_line" ] || fail "no IN and OUTQ examples on the page"
host_path() {  # a relative DOS name as a path in the scratch folder
  printf '%s' "$scratch/$(printf '%s' "${1#*=}" | tr '\\' '/')"
}
rm -f "$scratch/DJNR.PRN" "$scratch/D"
mkdir -p "$(dirname "$(host_path "$input_line")")" "$(dirname "$(host_path "$output_line")")"
cp "$scratch/.example" "$(host_path "$input_line")"
crlf "$input_line" >"$scratch/IN"
crlf "$output_line" >"$scratch/OUTQ"
run_headless
expect_eq "status with the page's IN and OUTQ" "$status" 255
if [ -e "$(host_path "$output_line")" ]; then
  expect_eq "price file named by the page's OUTQ" "$(tr -d '\r' <"$(host_path "$output_line")")" \
    "$promised"
else
  fail "no price file at ${output_line#*=}"
fi
[ -e "$scratch/D" ] && fail "the default price file was written despite OUTQ"

# "input=" works, "Input=" does not (the default DJNR.PRN is read then), NONE turns output off.
page_text PARAMS | grep -q '"input=" works, "Input=" does not' || fail "the page no longer says so"
rm -f "$(host_path "$output_line")"
crlf "$(printf '%s' "$input_line" | sed 's/^INPUT=/input=/')" >"$scratch/IN"
run_headless
[ -e "$(host_path "$output_line")" ] || fail "input= in small letters was not read"
crlf "$(printf '%s' "$input_line" | sed 's/^INPUT=/Input=/')" >"$scratch/IN"
crlf "OUTPUT=NONE" >"$scratch/OUTQ"
run_headless
expect_eq "status when Input= is passed over" "$status" 255
expect_eq "the default capture is missing" "$stderr_text" \
  "quotewell: cannot open the capture DJNR.PRN: no such file"
[ -n "$(find "$scratch" -newer "$scratch/OUTQ" -type f ! -name '.std*')" ] &&
  fail "a file was written with OUTPUT=NONE"

# The switches page: every switch it lists is taken, alone, with a value the page names where it
# needs one, and the run converts as without it; the exit statuses of its table for a run with
# quotes and one without, with and without /E.
switches_page=$(page_text SWITCHES)
switches=$(styled SWITCHES key)
[ -n "$switches" ] || fail "no switches on the switches page"
status_row() {  # status_row WORDS: the two statuses of the table row, without and with /E
  printf '%s\n' "$switches_page" | sed -n "s/^ *$1  *\([0-9][0-9]*\)  *\([0-9][0-9]*\) *$/\1 \2/p"
}
read -r converted converted_e <<<"$(status_row 'quotes converted')"
read -r no_quote no_quote_e <<<"$(status_row 'no quote found')"
[ -n "${converted_e:-}" ] && [ -n "${no_quote_e:-}" ] || fail "no exit status table on the page"
rm -rf "${scratch:?}"/*
for switch in $switches; do
  case $switch in
    B=) argument=B=0 ;;    # "0 never"
    X=) argument=X=256 ;;  # "256 unless set"
    *=) fail "a switch with a value the test does not know: $switch" && continue ;;
    *) argument=$switch ;;
  esac
  want=$converted
  [ "$argument" = /E ] && want=$converted_e
  cp "$scratch/.example" "$scratch/DJNR.PRN"
  rm -f "$scratch/D"
  run_headless "$argument"
  expect_eq "status with $argument" "$status" "$want"
  expect_eq "stderr with $argument" "$stderr_text" ""
  expect_eq "price file with $argument" "$(tr -d '\r' <"$scratch/D" 2>/dev/null)" "$promised"
done
crlf "nothing" >"$scratch/DJNR.PRN"
run_headless
expect_eq "status without quotes" "$status" "$no_quote"
run_headless /E
expect_eq "status without quotes, with /E" "$status" "$no_quote_e"

finish
