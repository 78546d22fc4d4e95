# helpc on a help source with a backslash before a letter: a warning naming the line, the file
# still written; with --strict, as the build runs it, an error and no file.
. "$(dirname "$0")/lib.sh" || exit 1

helpc="$build/tools/helpc/helpc"
printf 'page HELP1\ntext\nINPUT=C:\\DJNR\\MONDAY.PRN\nend\n' >"$scratch/paths.hs"

status=0
"$helpc" "$scratch/paths.hs" -o "$scratch/plain.hlp" 2>"$scratch/.stderr" || status=$?
expect_eq "status without --strict" "$status" 0
grep -qF "paths.hs:3: warning: '\\D' shows as 'D' alone" "$scratch/.stderr" ||
  fail "no warning for \\D: $(cat "$scratch/.stderr")"
[ "$(grep -c warning "$scratch/.stderr")" = 2 ] || fail "not one warning for each escape"
[ -s "$scratch/plain.hlp" ] || fail "no help file without --strict"

status=0
"$helpc" --strict "$scratch/paths.hs" -o "$scratch/strict.hlp" 2>"$scratch/.stderr" || status=$?
expect_eq "status with --strict" "$status" 1
[ -e "$scratch/strict.hlp" ] && fail "a help file was written with --strict"

# Written as the page means it, the source compiles cleanly with --strict.
printf 'page HELP1\ntext\nINPUT=C:\\\\DJNR\\\\MONDAY.PRN\nend\n' >"$scratch/paths.hs"
status=0
"$helpc" --strict "$scratch/paths.hs" -o "$scratch/strict.hlp" 2>"$scratch/.stderr" || status=$?
expect_eq "status of the escaped source with --strict" "$status" 0
expect_eq "messages for the escaped source" "$(cat "$scratch/.stderr")" ""
[ -s "$scratch/strict.hlp" ] || fail "no help file for the escaped source"

finish
