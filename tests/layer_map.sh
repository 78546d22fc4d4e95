#!/usr/bin/env bash
# The layer map of ARCHITECTURE.md holds for the sources (tools/layer-map), and the check
# catches each kind of include that breaks it while letting the map's exceptions through.
#
#   tests/layer_map.sh SOURCE_DIR
set -u
source_dir=$(cd "$1" && pwd)
check="$source_dir/tools/layer-map"
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0

if ! "$check" "$source_dir"; then
  echo "FAIL: the sources break the layer map (lines above)"
  failures=$((failures + 1))
fi

# Each case: whether the check must refuse it, the file, and the include it holds.
cases=(
  "refuse src/files/line_file.cpp screen/screens.hpp"          # beside, not below
  "refuse src/screen/screens.cpp files/line_file.hpp"
  "refuse src/platform/dos.hpp files/error_code.hpp"           # platform/ uses nothing of ours
  "refuse src/failures/messages.cpp run/program_data.hpp"      # up
  "refuse src/convert/convert.cpp help/help_window.hpp"
  "refuse src/run/start_up.cpp platform/host/host_dos.hpp"     # the host, not from main.cpp
  "refuse src/screen/key_wait.cpp platform/host/key_decoder.hpp"
  "refuse src/run/main.cpp platform/testing/fake_dos.hpp"
  "refuse src/platform/host/host_dos.cpp platform/testing/fake_dos.hpp"
  "refuse tools/helpc/main.cpp platform/host/host_dos.hpp"      # only the character table
  "refuse tools/helpc/cp437.cpp platform/host/host_dos.hpp"
  "refuse tools/helpc/main.cpp files/line_file.hpp"
  "refuse bench/make_capture.cpp convert/convert.hpp"
  "refuse src/run/scan_capture.cpp support/line_model.hpp"     # in no layer
  "allow src/run/main.cpp platform/host/host_pc.hpp"
  "allow tools/helpc/cp437.cpp platform/host/cp437.hpp"
  "allow src/platform/testing/fake_dos.cpp platform/host/host_dos.hpp"
  "allow src/platform/host/host_dos.cpp platform/dos.hpp"
  "allow src/run/scan_capture.cpp convert/convert.hpp"
  "allow src/convert/convert.cpp files/line_file.hpp"
  "allow src/help/help_window.cpp screen/screens.hpp"
  "allow src/files/line_file.cpp platform/dos.hpp"
  "allow tools/helpc/main.cpp help_writer.hpp"
  # In angle brackets: ours are checked as in quotes, the system's pass.
  "refuse src/failures/messages.cpp <run/program_data.hpp>"
  "refuse src/screen/key_wait.cpp <platform/host/key_decoder.hpp>"
  "allow src/convert/convert.cpp <files/line_file.hpp>"
  "allow src/platform/host/host_dos.cpp <sys/stat.h>"
)
for entry in "${cases[@]}"; do
  read -r expected file include <<<"$entry"
  tree="$scratch/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  quoted="\"$include\""
  [[ "$include" == "<"* ]] && quoted=$include && include=${include:1:-1}
  printf '// A file of one include.\n#include <cstdint>\n\n  #  include %s  // why\n' \
    "$quoted" >"$tree/$file"
  output=$("$check" "$tree" 2>&1)
  status=$?
  case "$expected" in
    refuse)
      if [ $status -ne 1 ] || [[ "$output" != *"$file:4:"*"\"$include\""* ]]; then
        echo "FAIL: $file including $include: status $status, expected 1 and the line; said:"
        echo "$output"
        failures=$((failures + 1))
      fi ;;
    allow)
      if [ $status -ne 0 ]; then
        echo "FAIL: $file including $include: status $status, expected 0; said:"
        echo "$output"
        failures=$((failures + 1))
      fi ;;
  esac
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "passed: the sources and ${#cases[@]} cases"
