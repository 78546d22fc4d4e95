#!/bin/bash
# What a user gets: the install into a prefix and the Debian package. Each holds exactly the
# program alone in bin, the help in share/quotewell, the gzipped manual page and the documents
# in share/doc/quotewell, and the program found on PATH converts the example capture. The
# package is hardened, links the C++ runtime shared, and lintian finds no error or warning in it.
# One version everywhere: --version, the manual page's footer, the change log's entries and the
# package's (a snapshot of the release while CHANGELOG.md holds unreleased changes). Two
# packages of the same build are the same bytes, their files dated by the last commit.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh" || exit 1

work=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch" "$work"' EXIT
expected='"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'
version=$(sed -n 's/^project(quotewell VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
expect_eq "--version" "$("$program" --version | head -n 1)" "quotewell $version"
expect_eq "the manual page's footer" \
  "$(sed -n 's/^\.TH [^"]*"[^"]*" "quotewell \([^"]*\)".*/\1/p' "$source_dir/docs/quotewell.1")" "$version"
# The source date: SOURCE_DATE_EPOCH, else the last commit's time (cmake/source_date.cmake).
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null)}
[ -n "$epoch" ] ||
  echo "no git history and no SOURCE_DATE_EPOCH: the package's dates and snapshot version are not checked"
unreleased=$(grep -c '^## Unreleased' "$source_dir/CHANGELOG.md")
package_version=$version
if [ "$unreleased" -gt 0 ]; then
  package_version=""  # a snapshot; its date is known only from the source date
  [ -n "$epoch" ] && package_version="$version+dev$(date -u -d "@$epoch" +%Y%m%d.%H%M)"
fi

# Runs `quotewell` as found on PATH, with BIN first on it, in an empty folder holding only the
# example capture, and checks the price file and the status.
convert_example_with() {  # convert_example_with WHAT BIN
  rm -rf "${scratch:?}"/* "${scratch:?}"/.stdout "${scratch:?}"/.stderr
  cp "$source_dir/examples/DJNR.PRN" "$scratch/"
  local found
  found=$(PATH="$2:$PATH" command -v quotewell)
  expect_eq "$1: quotewell on PATH" "$found" "$2/quotewell"
  PATH="$2:$PATH" program=quotewell run_headless
  expect_eq "$1: status" "$status" 255
  expect_eq "$1: stderr" "$stderr_text" ""
  expect_file D "$expected"
}

# The files below ROOT (and the folders, marked with a trailing /), one a line, sorted.
tree_of() {  # tree_of ROOT
  (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o -printf '%P\n' | LC_ALL=C sort)
}

check_manual() {  # check_manual WHAT FILE : man reads the page without a warning
  command -v man >/dev/null 2>&1 || {
    echo "man is not installed: manual page check skipped"
    return
  }
  local warnings
  warnings=$(man --warnings -l "$2" 2>&1 >/dev/null)
  expect_eq "$1: man warnings" "$warnings" ""
  man -l "$2" 2>/dev/null | grep -q 'EXIT STATUS' || fail "$1: the manual page shows no EXIT STATUS"
}

# The documents Debian asks for: the copyright file in the machine-readable format with the
# licence text of LICENSE, and the change log in Debian's format made from CHANGELOG.md.
check_documents() {  # check_documents WHAT DOC-FOLDER
  local copyright="$2/copyright"
  expect_eq "$1: copyright format" "$(head -n 1 "$copyright")" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  grep -qx 'License: Expat' "$copyright" || fail "$1: the copyright file names no Expat licence"
  expect_eq "$1: copyright holder" "$(sed -n 's/^Copyright: //p' "$copyright")" \
    "$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")"
  # The licence text as the copyright file carries it: each line indented, " ." for a blank.
  local licence carried
  licence=$(sed -n '/^Permission/,$p' "$source_dir/LICENSE")
  carried=$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ \.$//; s/^ //')
  expect_eq "$1: the licence text in copyright" "$carried" "$licence"

  local log
  log=$(gzip -dc "$2/changelog.gz") || fail "$1: changelog.gz is not gzip"
  local top=${package_version:-$(sed -n '1s/^quotewell (\([^)]*\)).*/\1/p' <<<"$log")}
  [[ "$(head -n 1 <<<"$log")" == "quotewell ($top) "* ]] ||
    fail "$1: the change log starts [$(head -n 1 <<<"$log")]"
  [[ "$log" == *"The first release."* ]] || fail "$1: the change log lacks the first release"
  # One entry for each release in CHANGELOG.md, for the distribution "unstable", and above them
  # one UNRELEASED entry of the snapshot while there are unreleased changes.
  local released entries
  released=$(sed -n 's/^## \([^ ]*\) - [0-9-]*$/\1 unstable/p' "$source_dir/CHANGELOG.md")
  [ "$unreleased" -gt 0 ] && released=$(printf '%s UNRELEASED\n%s' "$top" "$released")
  entries=$(sed -n 's/^quotewell (\([^)]*\)) \([A-Za-z]*\);.*/\1 \2/p' <<<"$log")
  expect_eq "$1: the change log's entries" "$entries" "$released"
  expect_eq "$1: versions with two entries" "$(cut -d ' ' -f 1 <<<"$entries" | sort | uniq -d)" ""
  if command -v dpkg-parsechangelog >/dev/null 2>&1; then
    local parsed
    printf '%s\n' "$log" >"$work/changelog"
    parsed=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)
    expect_eq "$1: the change log's version, as dpkg reads it" "$parsed" "$top"
  fi
  gzip -dc "$2/README.md.gz" | cmp -s - "$source_dir/README.md" ||
    fail "$1: README.md.gz is not README.md"
}

# The install into a prefix.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
installed="bin/
bin/quotewell
share/
share/bash-completion/
share/bash-completion/completions/
share/bash-completion/completions/quotewell
share/doc/
share/doc/quotewell/
share/doc/quotewell/README.md.gz
share/doc/quotewell/changelog.gz
share/doc/quotewell/copyright
share/doc/quotewell/examples/
share/doc/quotewell/examples/DJNR.PRN
share/man/
share/man/man1/
share/man/man1/quotewell.1.gz
share/quotewell/
share/quotewell/DARERA.HLP"
expect_eq "install: the tree" "$(tree_of "$prefix")" "$installed"
cmp -s "$source_dir/docs/completion/quotewell" \
  "$prefix/share/bash-completion/completions/quotewell" ||
  fail "install: the bash completion is not docs/completion/quotewell"
[ -x "$prefix/bin/quotewell" ] || fail "install: bin/quotewell is not executable"
cmp -s "$source_dir/examples/DJNR.PRN" "$prefix/share/doc/quotewell/examples/DJNR.PRN" ||
  fail "install: the example capture differs from examples/DJNR.PRN"
cmp -s "$build/DARERA.HLP" "$prefix/share/quotewell/DARERA.HLP" ||
  fail "install: share/quotewell/DARERA.HLP is not the built help file"
convert_example_with "install" "$prefix/bin"
check_manual "install" "$prefix/share/man/man1/quotewell.1.gz"
check_documents "install" "$prefix/share/doc/quotewell"
if command -v man >/dev/null 2>&1; then
  expect_eq "man finds the page under the prefix" \
    "$(MANPATH="$prefix/share/man" man -w quotewell 2>/dev/null)" \
    "$prefix/share/man/man1/quotewell.1.gz"
fi

# The portable build links every library in and is never packaged: the package is made from
# the shared build, as Debian wants. Its one file needs no loader and no library, and is as
# hardened as the package's program.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
if [ "$(cached QUOTEWELL_STATIC)" = ON ]; then
  if command -v readelf >/dev/null 2>&1; then
    program="$prefix/bin/quotewell"
    readelf -l "$program" | grep -q INTERP && fail "static: the program asks for a loader"
    readelf -d "$program" | grep -q NEEDED && fail "static: the program needs a shared library"
    readelf -d "$program" | grep -q 'FLAGS_1.*NOW.*PIE' ||
      fail "static: the program is not PIE with BIND_NOW"
    readelf -l "$program" | grep -q GNU_RELRO || fail "static: the program has no RELRO segment"
    symbols=$(readelf -W --syms "$build/quotewell")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "static: no stack protector"
    grep -qE '__[a-z]+_chk$' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
      fail "static: no checked buffer functions"
  fi
  echo "a static build: the package is made from the shared build, package checks skipped"
  finish
fi

# The Debian package, made from the build folder into a folder of its own.
if ! command -v cpack >/dev/null 2>&1 || ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "cpack or dpkg-deb is not installed: package checks skipped"
  finish
fi
cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
packages=("$work"/deb/*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  fail "cpack made ${#packages[@]} packages: ${packages[*]}"
  finish
fi
deb=${packages[0]}
[ -n "$package_version" ] || package_version=$(dpkg-deb -f "$deb" Version)
expect_eq "package file name" "$(basename "$deb")" "quotewell_${package_version}_amd64.deb"
expect_eq "Package" "$(dpkg-deb -f "$deb" Package)" quotewell
expect_eq "Version" "$(dpkg-deb -f "$deb" Version)" "$package_version"
[[ "$package_version" == "$version" || "$package_version" == "$version+dev"* ]] ||
  fail "the package's version $package_version is not $version or a snapshot of it"
expect_eq "Section" "$(dpkg-deb -f "$deb" Section)" utils
maintainer=$(sed -n 's/^QUOTEWELL_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
expect_eq "Maintainer, from the cache variable" "$(dpkg-deb -f "$deb" Maintainer)" "$maintainer"
description=$(dpkg-deb -f "$deb" Description)
[ -n "$description" ] || fail "the package has no Description"
long_lines=$(awk 'length >= 80' <<<"$description")
expect_eq "Description lines of 80 characters or more" "$long_lines" ""
grep -qi 'licen[cs]e' <<<"$description" && fail "the Description speaks of the licence"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *ncurses* ]] || fail "Depends does not name ncurses: [$depends]"
[[ "$depends" == *libstdc++6* ]] || fail "Depends does not name the shared C++ runtime: [$depends]"

unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x failed"
expect_eq "package: the tree" "$(tree_of "$unpacked")" "usr/
$(sed 's|^|usr/|' <<<"$installed")"
convert_example_with "package" "$unpacked/usr/bin"
check_manual "package" "$unpacked/usr/share/man/man1/quotewell.1.gz"
check_documents "package" "$unpacked/usr/share/doc/quotewell"

# The program as Debian builds one: the C++ runtime linked as a shared library, no symbols and
# no compiler notes. A hardened build (the release build; the sanitizer builds are not
# hardened) must also be position-independent, bind its relocations at start and make them
# read-only after, and have the stack protector and the checked buffer functions in it.
if command -v readelf >/dev/null 2>&1; then
  program="$unpacked/usr/bin/quotewell"
  dynamic=$(readelf -d "$program")
  grep -q 'NEEDED.*libstdc++' <<<"$dynamic" || fail "package: the C++ runtime is linked in"
  sections=$(readelf -S -W "$program")
  grep -qE ' \.(symtab|comment|note) ' <<<"$sections" &&
    fail "package: the program keeps sections the package does not need"
  if [ "$(cached QUOTEWELL_HARDENING)" = ON ] && [ "$(cached QUOTEWELL_SANITIZE)" != ON ]; then
    grep -q 'FLAGS_1.*NOW.*PIE' <<<"$dynamic" || fail "package: the program is not PIE with BIND_NOW"
    readelf -l "$program" | grep -q GNU_RELRO || fail "package: the program has no RELRO segment"
    symbols=$(readelf -W --dyn-syms "$program")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "package: no stack protector"
    grep -q '_chk@' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
      fail "package: no checked buffer functions"
  else
    echo "not a hardened build: hardening checks skipped"
  fi
else
  echo "readelf is not installed: hardening checks skipped"
fi

# Reproducible: the same build packaged again, after its files were made anew (their times now),
# gives the same bytes, and every file in it carries the source date, not the time of the build.
touch "$build/quotewell" "$build/DARERA.HLP" "$build"/docs/*.gz "$build/docs/copyright"
(unset SOURCE_DATE_EPOCH && cpack -G DEB -B "$work/again" --config "$build/CPackConfig.cmake") \
  >"$work/cpack-again.log" 2>&1 || fail "cpack again failed: $(cat "$work/cpack-again.log")"
cmp -s "$deb" "$work/again/$(basename "$deb")" ||
  fail "two packages of the same build differ: $(cmp "$deb" "$work/again/$(basename "$deb")" 2>&1)"
if [ -n "$epoch" ]; then
  times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
  expect_eq "the times of the package's files" "$times" "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
fi

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err" ||
    fail "lintian: $(cat "$work/lintian.log" "$work/lintian.err")"
  tags=$(cat "$work/lintian.log")
  expect_eq "lintian's tags" "$tags" ""
else
  echo "lintian is not installed: lintian check skipped"
fi

finish
