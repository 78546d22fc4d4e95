# What the shipped help shows works as written: the example capture converts to the price lines
# the page promises, the parameter files it shows name the files they say, and the switches it
# lists are taken. Everything is read from help/darera.hs, so the help cannot drift away from
# the program unnoticed.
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
expect_eq "message when the default capture is missing" "$stderr_text" \
  "No stocks found - Press F1 for help - Any other key to exit"
[ -n "$(find "$scratch" -newer "$scratch/OUTQ" -type f ! -name '.std*')" ] &&
  fail "a file was written with OUTPUT=NONE"

# The switches page: every switch it lists, with a value where it names one, is taken and the
# run converts as without it.
switches=$(styled SWITCHES key)
[ -n "$switches" ] || fail "no switches on the switches page"
arguments=()
for switch in $switches; do
  case $switch in
    *=) arguments+=("${switch}5") ;;
    *) arguments+=("$switch") ;;
  esac
done
rm -rf "${scratch:?}"/* "$scratch/IN" "$scratch/OUTQ"
cp "$scratch/.example" "$scratch/DJNR.PRN"
run_headless "${arguments[@]}"
expect_eq "status with the switches ${arguments[*]}" "$status" 255
expect_eq "stderr with the switches" "$stderr_text" ""
expect_eq "price file with the switches" "$(tr -d '\r' <"$scratch/D" 2>/dev/null)" "$promised"

finish
