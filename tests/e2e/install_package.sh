#!/bin/bash
# What a user gets: the install into a prefix and the Debian package. Each puts the program and
# its help file in bin, the manual page and the documents in share, and the program found on
# PATH converts the example capture.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh" || exit 1

work=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch" "$work"' EXIT
expected='"IBM",112.5\r\n"DEC",96\r\n"AAPL",41.375\r\n"FIDFX",12.345\r\n"VANGX",28.11\r\n'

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

expect_files() {  # expect_files WHAT ROOT PATH... : each path exists under ROOT as a file
  local what=$1 root=$2 path
  shift 2
  for path in "$@"; do
    [ -f "$root/$path" ] || fail "$what: $path is missing"
  done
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

installed_files=(bin/quotewell bin/DARERA.HLP share/man/man1/quotewell.1
  share/doc/quotewell/README.md share/doc/quotewell/CHANGELOG.md share/doc/quotewell/LICENSE
  share/doc/quotewell/DJNR.PRN)

# The install into a prefix.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
expect_files "install" "$prefix" "${installed_files[@]}"
[ -x "$prefix/bin/quotewell" ] || fail "install: bin/quotewell is not executable"
cmp -s "$source_dir/examples/DJNR.PRN" "$prefix/share/doc/quotewell/DJNR.PRN" ||
  fail "install: the example capture differs from examples/DJNR.PRN"
convert_example_with "install" "$prefix/bin"
check_manual "install" "$prefix/share/man/man1/quotewell.1"
if command -v man >/dev/null 2>&1; then
  expect_eq "man finds the page under the prefix" \
    "$(MANPATH="$prefix/share/man" man -w quotewell 2>/dev/null)" "$prefix/share/man/man1/quotewell.1"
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
version=$(sed -n 's/^project(quotewell VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
expect_eq "Package" "$(dpkg-deb -f "$deb" Package)" quotewell
expect_eq "Version" "$(dpkg-deb -f "$deb" Version)" "$version"
expect_eq "Section" "$(dpkg-deb -f "$deb" Section)" utils
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no Description"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *ncurses* ]] || fail "Depends does not name ncurses: [$depends]"

unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x failed"
expect_files "package" "$unpacked/usr" "${installed_files[@]}"
stray=$(cd "$unpacked" && find . -mindepth 1 -maxdepth 1 ! -name usr)
expect_eq "package: anything outside /usr" "$stray" ""
convert_example_with "package" "$unpacked/usr/bin"
check_manual "package" "$unpacked/usr/share/man/man1/quotewell.1"

finish
