// Turning PC key events into the program's key codes.
#include "screen/keys.hpp"

#include <cstdint>

namespace screen {
namespace {

using platform::kFunctionKeys;
using platform::kScanAltF1;
using platform::kScanBackspace;
using platform::kScanEnter;
using platform::kScanEsc;
using platform::kScanF1;
using platform::kScanKeypadEnter;
using platform::kScanShiftF1;
using platform::kScanTab;

// Scan codes of the extended keys (character 0 or 0xE0) that have a code.
bool knownExtended(std::uint8_t scan) {
  switch (scan) {
    case kScanTab:  // Shift-Tab
    case platform::kScanHome:
    case platform::kScanUp:
    case platform::kScanPgUp:
    case platform::kScanLeft:
    case platform::kScanRight:
    case platform::kScanEnd:
    case platform::kScanDown:
    case platform::kScanPgDn:
    case platform::kScanInsert:
    case platform::kScanDelete:
      return true;
    default:
      // F1 to F10, then Shift, Ctrl and Alt with them, which follow in a row.
      return scan >= kScanF1 && (scan < kScanF1 + kFunctionKeys ||
                                 (scan >= kScanShiftF1 && scan < kScanAltF1 + kFunctionKeys));
  }
}

}  // namespace

std::optional<int> translateKey(platform::KeyEvent event) {
  const std::uint8_t ch = event.ch;
  const std::uint8_t scan = event.scan;
  // Scan 0 means the key came as a bare character; the control keys are still named keys.
  if (ch == 0x1B && (scan == kScanEsc || scan == 0))
    return (event.shift & platform::kShiftCtrl) != 0 ? kCtrlEsc : kEsc;
  if (ch == 0x0D && (scan == kScanEnter || scan == 0)) return kEnter;
  if (ch == 0x0D && scan == kScanKeypadEnter) return kKeypadEnter;
  if (ch == 0x0A && (scan == kScanEnter || scan == kScanKeypadEnter)) return kCtrlEnter;
  if (ch == 0x09 && (scan == kScanTab || scan == 0)) return kTab;
  if (ch == 0x08 && (scan == kScanBackspace || scan == 0)) return kBackspace;

  // 0xE0 with scan 0 is the character 0xE0 typed on the keypad with Alt.
  const bool extended = ch == 0 || (ch == 0xE0 && scan != 0);
  if (!extended) return ch;
  if (knownExtended(scan)) return 0x100 + scan;
  return std::nullopt;
}

}  // namespace screen
