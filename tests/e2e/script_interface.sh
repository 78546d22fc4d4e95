#!/bin/bash
# What a script sees of a headless run: the exit status without and with /E, standard output,
# the "quotewell: " lines on standard error, and the files left behind. One table; each case
# runs twice, as given and with /E added, each time in a fresh folder.
. "$(dirname "$0")/lib.sh" || exit 1

example_prices='"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'
no_memory=$'\r\nNot enough memory to run\r\n'
too_many=$'\r\nToo many arguments on the command line!\r\n'
root=$([ "$(id -u)" = 0 ] && echo yes)
sanitized=$(grep -c __asan_init "$program" 2>/dev/null)

# --- Folders before a run (each starts from an empty scratch folder) -------------------------
example() { cp "$source_dir/examples/DJNR.PRN" "$scratch/"; }
example_old_d() { example; printf 'old line\r\n' >"$scratch/D"; }
no_quotes() { crlf nothing here >"$scratch/DJNR.PRN"; }
old_d() { printf 'old line\r\n' >"$scratch/D"; }
capture_folder() { mkdir "$scratch/DJNR.PRN"; }
capture_locked() { example; chmod 000 "$scratch/DJNR.PRN"; }
in_plus() { example; crlf 'INPUT=A+B.PRN' >"$scratch/IN"; }
in_slash() { example; crlf 'INPUT=sub/DJNR.PRN' >"$scratch/IN"; }
in_nul() { example; printf 'INPUT=DJ\0NR.PRN\r\n' >"$scratch/IN"; }
in_blank() { example; crlf 'INPUT= DJNR.PRN' >"$scratch/IN"; }
in_empty_name() { example; crlf 'INPUT=' >"$scratch/IN"; }
in_long() { example; crlf "INPUT=DJNR.PRN$(printf '%.0s_' $(seq 62))" >"$scratch/IN"; }
in_folder() { example; mkdir "$scratch/IN"; }
# Each file's line comes in the order of the run's steps: IN's name before OUTQ's reading.
in_plus_outq_folder() { in_plus; mkdir "$scratch/OUTQ"; }
outq_no_folder() { example; crlf 'OUTPUT=prices\MONDAY.QIF' >"$scratch/OUTQ"; }
outq_none() { example; crlf 'OUTPUT=NONE' >"$scratch/OUTQ"; }
outq_capture() { example; crlf 'OUTPUT=djnr.prn' >"$scratch/OUTQ"; }
outq_full() { example; crlf 'OUTPUT=C:\dev\full' >"$scratch/OUTQ"; }
d_locked() { example_old_d; chmod 444 "$scratch/D"; }

# --- Checks of the folder after a run ----------------------------------------------------
files_are() {  # files_are NAME...: exactly these files are in the folder (sorted)
  local listed
  listed=$(cd "$scratch" && ls -A | grep -v '^\.std' | sort | tr '\n' ' ')
  expect_eq "$what: files" "$listed" "$* "
}
capture_kept() { cmp -s "$source_dir/examples/DJNR.PRN" "$scratch/DJNR.PRN" || fail "$what: the capture changed"; }
prices_written() { expect_file D "$example_prices"; capture_kept; }
d_untouched() { expect_file D 'old line\r\n'; }
halted() {
  local dump
  dump=$(tr -d '\r' <"$scratch/QUOTEWELL.DMP" 2>/dev/null)
  grep -qx 'ERROR CODE:8 INSUFFICIENT MEMORY' <<<"$dump" || fail "$what: no halt report in the dump [$dump]"
  grep -qx 'OPEN FILES:' <<<"$dump" || grep -qx 'OPEN FILES: none' <<<"$dump" || fail "$what: the dump lacks its open files"
}

# Standard error as a script sees it: only "quotewell: " lines (a fatal halt's report is in the
# dump file alone).
stderr_seen() { cat "$scratch/.stderr"; }

# case WHAT SETUP "ARGS" STATUS STATUS-WITH-/E STDOUT STDERR CHECK...
#   STDERR: the lines expected, joined by "|"; CHECK: commands run in the folder afterwards.
check_case() {
  local what=$1 setup=$2 args=$3 plain=$4 scripted=$5 out=$6 err=$7
  shift 7
  local with expected_status
  for with in "" /E; do
    rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
    "$setup"
    expected_status=$plain
    [ -n "$with" ] && expected_status=$scripted
    # shellcheck disable=SC2086
    run_headless $args $with
    what="$what_case $args $with"
    expect_eq "$what: status" "$status" "$expected_status"
    expect_eq "$what: stdout" "$(od -An -c <"$scratch/.stdout")" "$(printf '%s' "$out" | od -An -c)"
    expect_eq "$what: stderr" "$(stderr_seen)" "$(tr '|' '\n' <<<"$err")"
    local check
    for check in "$@"; do eval "$check"; done
  done
}
what_case=""
t() { what_case=$1; shift; check_case "$what_case" "$@"; }

# What                          Setup          Args        Plain /E  Stdout  Stderr lines / Checks
t "a good run"                  example        ""          255   0   ""      "" prices_written "files_are D DJNR.PRN"
t "no quote table"              no_quotes      ""          255   1   ""      "quotewell: no quote table in DJNR.PRN" "files_are DJNR.PRN"
t "a missing capture"           old_d          ""          255   2   ""      "quotewell: cannot open the capture DJNR.PRN: no such file" "expect_file D ''"
t "a capture that is a folder"  capture_folder ""          255   2   ""      "quotewell: cannot open the capture DJNR.PRN: it is a folder"
[ -z "$root" ] &&
t "a capture without permission" capture_locked ""         255   2   ""      "quotewell: cannot open the capture DJNR.PRN: permission denied"
t "IN naming A+B.PRN"           in_plus        ""          255   2   ""      "quotewell: IN names \"A+B.PRN\" as the capture, which is not a valid file name: '+' is not allowed" "files_are DJNR.PRN IN"
t "IN naming a path with /"     in_slash       ""          255   2   ""      "quotewell: IN names \"sub/DJNR.PRN\" as the capture, which is not a valid file name: '/' is not allowed"
t "IN naming a NUL"             in_nul         ""          255   2   ""      "quotewell: IN names \"DJ\\x00NR.PRN\" as the capture, which is not a valid file name: the character 0x00 is not allowed"
t "IN with a blank after ="     in_blank       ""          255   2   ""      "quotewell: IN names \" DJNR.PRN\" as the capture, which is not a valid file name: a blank is not allowed"
t "IN naming nothing"           in_empty_name  ""          255   2   ""      "quotewell: IN names no capture: nothing follows INPUT="
t "IN naming 70 characters"     in_long        ""          255   2   ""      "quotewell: IN names a capture longer than 60 characters; only \"DJNR.PRN$(printf '%.0s_' $(seq 52))\" is used|quotewell: cannot open the capture DJNR.PRN$(printf '%.0s_' $(seq 52)): no such file"
t "IN that is a folder"         in_folder      ""          255   2   ""      "quotewell: cannot read the parameter file IN: it is a folder" prices_written
t "A+B.PRN, and OUTQ a folder"  in_plus_outq_folder "" 255   2   ""      "quotewell: IN names \"A+B.PRN\" as the capture, which is not a valid file name: '+' is not allowed|quotewell: cannot read the parameter file OUTQ: it is a folder"
t "OUTQ naming a missing folder" outq_no_folder ""         255   2   ""      'quotewell: cannot create the price file prices\MONDAY.QIF: no such folder' "files_are DJNR.PRN OUTQ"
t "OUTPUT=NONE"                 outq_none      ""          255   0   ""      "" "files_are DJNR.PRN OUTQ" capture_kept
t "the price file is the capture" outq_capture ""          255   2   ""      "quotewell: the price file djnr.prn is the capture; it is left as it is and no price line is written" capture_kept
t "a full disk"                 outq_full      ""          255   2   ""      'quotewell: cannot write the price file C:\dev\full: the disk is full; 0 price lines reached it'
[ -z "$root" ] &&
t "a price file without permission" d_locked   ""          255   2   ""      "quotewell: cannot empty the price file D.: permission denied" d_untouched
# Switches: a value not taken keeps the default and says so; the run still does its work.
t "X=abc"                       example        "X=abc"     255   0   ""      "quotewell: X=abc: not a number of kilobytes; the memory pool keeps its 256 KB" prices_written
t "X="                          example        "X="        255   0   ""      "quotewell: X=: not a number of kilobytes; the memory pool keeps its 256 KB" prices_written
t "X=99999999999"               example        "X=99999999999" 255 0 ""      "quotewell: X=99999999999: more than 16384 kilobytes; the memory pool keeps its 256 KB" prices_written
t "B=-1"                        example        "B=-1"      255   0   ""      "quotewell: B=-1: not a number of minutes; the display blanks after 10 minutes" prices_written
t "--helpx and -x"              example_old_d  "--helpx -x" 255  2   ""      "quotewell: unknown switch \"--helpx\"; quotewell --help lists the switches|quotewell: did you mean \"--help\"?" d_untouched "files_are D DJNR.PRN"
# X= is taken as given: a value below the minimum is refused at the start, and a pool too small
# for the run ends in the fatal halt.
t "X=0"                         example_old_d  "X=0"       255   2   "$no_memory" "" d_untouched "files_are D DJNR.PRN"
t "X=2"                         example_old_d  "X=2"       255   2   ""      "quotewell: fatal halt, ERROR CODE:8 INSUFFICIENT MEMORY; report in QUOTEWELL.DMP" halted "expect_file D ''"
t "X=3, enough for the run"     example        "X=3"       255   0   ""      "" prices_written
# Counting items: the tail counts as it was typed, with its commas; a question (--help and the
# like) wins over everything. (/E is an item too, so with it 17 commas are the most.)
t "17 commas"                   example        "$(printf ',%.0s' $(seq 17))" 255 0 "" "" prices_written
t "19 commas"                   example_old_d  "$(printf ',%.0s' $(seq 19))" 255 2 "$too_many" "" d_untouched "files_are D DJNR.PRN"
rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
example
run_headless "$(printf ',%.0s' $(seq 18))"
expect_eq "18 commas: status" "$status" 255
what="18 commas"
prices_written
rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
example_old_d
run_headless "$(printf ',%.0s' $(seq 18))" /E
expect_eq "18 commas and /E: status" "$status" 2
expect_eq "18 commas and /E: stdout" "$(od -An -c <"$scratch/.stdout")" "$(printf '%s' "$too_many" | od -An -c)"
t "19 items and a bad X="       example_old_d  "$(printf 'w%.0s ' $(seq 18)) X=abc" 255 2 "$too_many" "quotewell: X=abc: not a number of kilobytes; the memory pool keeps its 256 KB" d_untouched

# The questions touch nothing: not even with 19 items, and the same with /E.
for question in --help -h /? --version; do
  for extra in "" "$(printf 'w%.0s ' $(seq 19))"; do
    for with in "" /E; do
      rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
      example_old_d
      # shellcheck disable=SC2086
      run_headless $extra $question $with
      what="$question${extra:+ after 19 items}${with:+ with /E}"
      expect_eq "$what: status" "$status" 0
      expect_eq "$what: stderr" "$stderr_text" ""
      d_untouched
      files_are D DJNR.PRN
      if [ "$question" = --version ]; then
        expect_eq "$what: stdout" "$(head -n 1 "$scratch/.stdout")" "quotewell 1.0"
      else
        expect_eq "$what: stdout" "$(head -n 1 "$scratch/.stdout")" "Usage: quotewell [SWITCH]... [CAPTURE]..."
        [ "$(wc -l <"$scratch/.stdout")" -lt 40 ] || fail "$what: the usage text has 40 lines or more"
      fi
    done
  done
done

# A disk that fills up in the middle: the lines that reached the price file are counted in it.
mkdir "$scratch/.full"
if mount -t tmpfs -o size=8k tmpfs "$scratch/.full" 2>/dev/null; then
  rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
  header='          CLOSE     OPEN      HIGH      LOW       LAST'
  for i in $(seq 1 2000); do printf '%s\r\nT%-5d    %d.5\r\n' "$header" "$i" "$((i % 90 + 10))"; done >"$scratch/DJNR.PRN"
  crlf "OUTPUT=C:$(printf '%s' "$scratch" | tr / '\\')\.full\P.QIF" >"$scratch/OUTQ"
  run_headless /E
  lines=$(wc -l <"$scratch/.full/P.QIF")
  expect_eq "a full disk: status" "$status" 2
  expect_eq "a full disk: stderr" "$stderr_text" "quotewell: cannot write the price file $(sed -n 's/^OUTPUT=//p' "$scratch/OUTQ" | tr -d '\r'): the disk is full; $lines price lines reached it"
  [ "$lines" -gt 0 ] && [ "$lines" -lt 2000 ] || fail "a full disk: $lines lines in the price file"
  umount "$scratch/.full"
else
  echo "a full disk: skipped (cannot mount a small tmpfs here)"
fi
rmdir "$scratch/.full"

# No current folder: the run is refused before any file is opened, with status 2 with or
# without /E. (Taking the root folder in its place would read and empty files there.)
root_files() { for f in /D /IN /OUTQ /DJNR.PRN /QUOTEWELL.DMP; do [ -e "$f" ] && echo "$f"; done; }
root_before=$(root_files)
for with in "" /E; do
  rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
  example_old_d
  mkdir "$scratch/gone"
  status=0
  (cd "$scratch/gone" && rmdir ../gone && "$program" $with </dev/null >"$scratch/.stdout" 2>"$scratch/.stderr") || status=$?
  what="a removed current folder${with:+ with /E}"
  expect_eq "$what: status" "$status" 2
  expect_eq "$what: stdout" "$(cat "$scratch/.stdout")" ""
  expect_eq "$what: stderr" "$(cat "$scratch/.stderr")" "quotewell: the current folder cannot be found: it was removed"
  d_untouched
  files_are D DJNR.PRN
  expect_eq "$what: files in the root folder" "$(root_files)" "$root_before"
done

# Too little host memory: the start-up's refusal, whatever allocation finds it, never a crash;
# each limit either cannot load the program at all, refuses, or runs in full. The loader of a
# shared program says it cannot load it (127); the kernel kills a static program that it has no
# room to load with SIGSEGV (139), in exec, so only below every limit that loaded it. A static
# program needs less room, so the limits start lower.
if [ "$sanitized" -gt 0 ]; then
  echo "memory limits: skipped (a sanitized build needs more address space than any limit)"
else
  refused=0
  loaded=0
  for limit in $(seq 2000 200 8000) 20000:X=16384; do
    rm -rf "${scratch:?}"/* "${scratch:?}"/.std*
    example_old_d
    status=0
    (cd "$scratch" && ulimit -v "${limit%%:*}" &&
      exec "$program" /E $([ "${limit#*:}" != "$limit" ] && echo "${limit#*:}") </dev/null \
        >"$scratch/.stdout" 2>"$scratch/.stderr") || status=$?
    what="ulimit -v $limit"
    case $status in
      127 | 139) [ "$loaded" -eq 0 ] || fail "$what: status $status after a limit that loaded it" ;;
      2)
        loaded=1
        refused=$((refused + 1))
        expect_eq "$what: stdout" "$(od -An -c <"$scratch/.stdout")" "$(printf '%s' "$no_memory" | od -An -c)"
        d_untouched
        files_are D DJNR.PRN ;;
      0) loaded=1; prices_written ;;
      *) fail "$what: status $status ($(cat "$scratch/.stderr"))" ;;
    esac
  done
  [ "$refused" -gt 0 ] || fail "no memory limit gave the refusal"
fi

finish
