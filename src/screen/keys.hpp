// The program's key codes and the table that turns PC key events into them. A key that
// gives a character has that character's code (1 to 255); named keys have codes from 256.
// Extended keys are 0x100 plus their BIOS scan code.
#pragma once

#include <optional>

#include "platform/pc.hpp"

namespace screen {

enum Key : int {
  kF1 = 0x100 + platform::kScanF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kHome = 0x100 + platform::kScanHome,
  kUp = 0x100 + platform::kScanUp,
  kPgUp = 0x100 + platform::kScanPgUp,
  kLeft = 0x100 + platform::kScanLeft,
  kRight = 0x100 + platform::kScanRight,
  kEnd = 0x100 + platform::kScanEnd,
  kDown = 0x100 + platform::kScanDown,
  kPgDn = 0x100 + platform::kScanPgDn,
  kInsert = 0x100 + platform::kScanInsert,
  kDelete = 0x100 + platform::kScanDelete,
  kShiftF1 = 0x100 + platform::kScanShiftF1,
  kShiftF10 = kShiftF1 + platform::kFunctionKeys - 1,
  kCtrlF1 = 0x100 + platform::kScanCtrlF1,
  kCtrlF10 = kCtrlF1 + platform::kFunctionKeys - 1,
  kAltF1 = 0x100 + platform::kScanAltF1,
  kAltF10 = kAltF1 + platform::kFunctionKeys - 1,
  kShiftTab = 0x100 + platform::kScanTab,
  // Esc, Enter, Tab and Backspace arrive as control characters, but have codes of their own.
  kEsc = 0x200,
  kCtrlEsc,
  kEnter,
  kCtrlEnter,  // main or keypad
  kKeypadEnter,
  kTab,
  kBackspace,
};

inline constexpr int kCtrlQ = 0x11;  // Ctrl-Q gives a character, so its code is that character

// The code of a key event, or nullopt for a key the table does not know.
std::optional<int> translateKey(platform::KeyEvent event);

constexpr bool isHelpKey(int code) {
  return code == kF1 || code == kShiftF1;
}

// F1 to F10 alone or with Shift, Ctrl or Alt.
constexpr bool isFunctionKey(int code) {
  return (code >= kF1 && code <= kF10) || (code >= kShiftF1 && code <= kAltF10);
}

}  // namespace screen
