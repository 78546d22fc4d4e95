// Turning PC key events into the program's key codes.
#include "screen/keys.hpp"

#include <cstdint>

namespace screen {
namespace {

constexpr std::uint8_t kScanEsc = 0x01;
constexpr std::uint8_t kScanBackspace = 0x0E;
constexpr std::uint8_t kScanTab = 0x0F;
constexpr std::uint8_t kScanEnter = 0x1C;
constexpr std::uint8_t kScanKeypadEnter = 0xE0;

// Scan codes of the extended keys (character 0 or 0xE0) that have a code.
bool knownExtended(std::uint8_t scan) {
  switch (scan) {
    case kScanTab:  // Shift-Tab
    case 0x47:
    case 0x48:
    case 0x49:
    case 0x4B:
    case 0x4D:
    case 0x4F:
    case 0x50:
    case 0x51:
    case 0x52:
    case 0x53:
      return true;
    default:
      return scan >= 0x3B && (scan <= 0x44 || (scan >= 0x54 && scan <= 0x71));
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
