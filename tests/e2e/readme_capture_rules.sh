#!/bin/bash
# The capture rules as the README and the manual page state them, checked against the program.
# The columns are taken from the documents' own sentences; then a price is put at every place
# from well left to well right of them, and the program must read it right at exactly the
# places the documents name and nowhere else. Both documents must name the same places, and
# their worked examples of a whole number alone must give what they say.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh" || exit 1

# A document as one line of plain text: the manual page's escapes and requests taken out.
plain_text() {  # plain_text FILE
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(aq/'"'"'/g' -e 's/^\.[A-Z][A-Z]* *//' "$1" |
    tr '\n' ' ' | tr -s ' '
}

# The first match of a pattern (extended regular expression) in the text, or a failure.
stated() {  # stated DOCUMENT TEXT PATTERN
  local found
  found=$(grep -oE "$3" <<<"$2" | head -n 1)
  [ -n "$found" ] || fail "$1 no longer says: $3"
  printf '%s' "$found"
}

# The column ranges a document states, one line each, as "what first last [first last]".
ranges_of() {  # ranges_of DOCUMENT FILE
  local text sentence range
  text=$(plain_text "$2")
  sentence=$(stated "$1" "$text" 'The first line of a capture is never taken as a header')
  [ -n "$sentence" ] && echo "first-line"
  sentence=$(stated "$1" "$text" 'decimal point in column [0-9]+ takes its price from the number in columns [0-9]+-[0-9]+')
  grep -oE '[0-9]+' <<<"$sentence" | tr '\n' ' ' | sed 's/^/decimal /; s/ $/\n/'
  sentence=$(stated "$1" "$text" 'a whole number alone within columns [0-9]+-[0-9]+')
  grep -oE '[0-9]+' <<<"$sentence" | tr '\n' ' ' | sed 's/^/whole /; s/ $/\n/'
  sentence=$(stated "$1" "$text" 'a fraction alone in columns [0-9]+-[0-9]+(, [0-9]+-[0-9]+)*( or [0-9]+-[0-9]+)?')
  for range in $(grep -oE '[0-9]+-[0-9]+' <<<"$sentence"); do echo "fraction ${range/-/ }"; done
  sentence=$(stated "$1" "$text" 'a whole number, a blank and a fraction: .* within columns [0-9]+-[0-9]+;')
  grep -oE 'the fraction in columns [0-9]+-[0-9]+ and the whole number within columns [0-9]+-[0-9]+' \
    <<<"$sentence" | grep -oE '[0-9]+' | paste -d ' ' - - - - | sed 's/^/whole-and-fraction /'
}

readme_ranges=$(ranges_of README.md "$source_dir/README.md")
read -r _ point decimal_from decimal_to <<<"$(grep '^decimal ' <<<"$readme_ranges")"

# The documents' worked examples of a whole number alone, as "NUMBER FIRST LAST VALUE" lines:
# "`99` in columns 48-49 or in 52-53 gives 99, in 47-48 it gives 9" and the like.
examples_of() {  # examples_of DOCUMENT FILE
  local sentence number rest token ranges=()
  sentence=$(stated "$1" "$(plain_text "$2")" 'a whole number alone within columns [0-9]+-[0-9]+[^;]*;')
  rest=${sentence#*columns [0-9]*-[0-9]* }
  number=$(grep -oE '[0-9]+' <<<"$rest" | head -n 1)
  rest=${rest#*"$number"}
  while read -r token; do
    case $token in
      gives*)
        for range in "${ranges[@]}"; do echo "$number ${range/-/ } ${token#gives }"; done
        ranges=() ;;
      *) ranges+=("$token") ;;
    esac
  done < <(grep -oE '[0-9]+-[0-9]+|gives [0-9]+' <<<"$rest")
}
examples=$(examples_of README.md "$source_dir/README.md"; examples_of "docs/quotewell.1" "$source_dir/docs/quotewell.1")
[ "$(wc -l <<<"$examples")" -ge 4 ] || fail "the documents' examples of a whole number alone: [$examples]"
manual_ranges=$(ranges_of "docs/quotewell.1" "$source_dir/docs/quotewell.1")
expect_eq "the manual page's columns against the README's" "$manual_ranges" "$readme_ranges"
[ "$(grep -c '^whole-and-fraction' <<<"$readme_ranges")" -gt 0 ] &&
  [ "$(grep -c '^fraction' <<<"$readme_ranges")" -gt 0 ] || fail "the README's ranges: [$readme_ranges]"

# Whether the README names the place: a piece from FIRST to LAST lies within a stated range.
within() {  # within KIND FIRST LAST : the range of KIND (one only) holds FIRST..LAST
  local kind from to
  while read -r kind from to _; do
    [ "$from" -le "$2" ] && [ "$3" -le "$to" ] && return 0
  done < <(grep "^$1 " <<<"$readme_ranges")
  return 1
}
fraction_at() {  # fraction_at FIRST LAST : a fraction alone stands exactly in a stated range
  local kind from to
  while read -r kind from to; do
    [ "$from" = "$1" ] && [ "$to" = "$2" ] && return 0
  done < <(grep '^fraction ' <<<"$readme_ranges")
  return 1
}
whole_and_fraction_at() {  # whole_and_fraction_at W-FIRST W-LAST F-FIRST
  local kind f_from f_to w_from w_to
  while read -r kind f_from f_to w_from w_to; do
    [ "$f_from" = "$3" ] && [ "$w_from" -le "$1" ] && [ "$2" -le "$w_to" ] && return 0
  done < <(grep '^whole-and-fraction ' <<<"$readme_ranges")
  return 1
}

# A row with each TEXT at its column, the rest blank.
row() {  # row TICKER COLUMN TEXT [COLUMN TEXT]...
  local line=$1
  shift
  while [ $# -gt 0 ]; do
    line=$(printf '%-*s%s' "$(($1 - 1))" "$line" "$2")
    shift 2
  done
  printf '%s' "$line"
}

header='          CLOSE     OPEN      HIGH      LOW       LAST      VOL(00)'
numbers=(7 52 123 4567 23456 123456)
crlf "DJNR QUOTE SERVICE" >"$scratch/DJNR.PRN"
expected_lines=()
named=()
add_case() {  # add_case WHAT ROW PRICE NAMED : one quote table, after one that sets a price
  crlf "$header" "$(row SET 12 0.001)" "$header" "$2" >>"$scratch/DJNR.PRN"
  expected_lines+=("$3")
  named+=("$4|$1")
}

for number in "${numbers[@]}"; do
  for first in $(seq 40 57); do
    last=$((first + ${#number} - 1))
    [ "$last" -le 57 ] || continue
    within whole "$first" "$last" && n=yes || n=no
    add_case "$number alone in columns $first-$last" "$(row W 1 W "$first" "$number")" "$number" "$n"
  done
done
while read -r number first last value; do
  [ "$((last - first + 1))" = "${#number}" ] || fail "an example puts $number in columns $first-$last"
  add_case "the documents' example: $number in columns $first-$last gives $value" \
    "$(row W 1 W "$first" "$number")" "$value" yes
done <<<"$examples"
for first in $(seq 44 55); do
  fraction_at "$first" "$((first + 2))" && n=yes || n=no
  add_case "3/8 alone in columns $first-$((first + 2))" "$(row F 1 F "$first" 3/8)" 0.375 "$n"
done
for number in 7 52 123 4567; do
  for fraction in $(seq 49 55); do
    last=$((fraction - 2))
    first=$((last - ${#number} + 1))
    whole_and_fraction_at "$first" "$last" "$fraction" && n=yes || n=no
    add_case "$number 3/8 in columns $first-$((fraction + 2))" \
      "$(row B 1 B "$first" "$number 3/8")" "$number.375" "$n"
  done
done
for before in 1 2 3 4 5 6 7 8; do
  for after in 0 1 2 3 4; do
    digits=$(printf '%.*s' "$before" 98765432)
    decimals=$(printf '%.*s' "$after" 1234)
    first=$((point - before))
    last=$((point + after))
    [ "$first" -ge "$decimal_from" ] && [ "$last" -le "$decimal_to" ] && n=yes || n=no
    add_case "$digits.$decimals in columns $first-$last" "$(row D "$first" "$digits.$decimals")" \
      "$digits${decimals:+.$decimals}" "$n"
  done
done

run_headless
expect_eq "status" "$status" 255
mapfile -t prices < <(tr -d '\r' <"$scratch/D" | sed 's/^"[^"]*",//')
expect_eq "price lines" "${#prices[@]}" "$((2 * ${#expected_lines[@]}))"
for i in "${!expected_lines[@]}"; do
  got=${prices[$((2 * i + 1))]:-(none)}
  what=${named[$i]#*|}
  if [ "${named[$i]%%|*}" = yes ]; then
    [ "$got" = "${expected_lines[$i]}" ] ||
      fail "$what: the README says it is read, but it gives $got"
  else
    [ "$got" != "${expected_lines[$i]}" ] ||
      fail "$what: it is read right, but the README does not name the place"
  fi
done

# The first line is never a header: a capture that starts with its header gives no quote.
if grep -q '^first-line' <<<"$readme_ranges"; then
  crlf "$header" "$(row IBM 12 1.5)" >"$scratch/DJNR.PRN"
  rm -f "$scratch/D"
  run_headless /E
  expect_eq "a capture starting with its header: status" "$status" 1
  [ -s "$scratch/D" ] && fail "a capture starting with its header: price lines [$(cat "$scratch/D")]"
  crlf "" "$header" "$(row IBM 12 1.5)" >"$scratch/DJNR.PRN"
  run_headless /E
  expect_eq "the same after one empty line: status" "$status" 0
  expect_file D '"IBM",1.5\r\n'
fi

finish
