// The program's key codes and the table that turns PC key events into them. A key that
// gives a character has that character's code (1 to 255); named keys have codes from 256.
// Extended keys are 0x100 plus their BIOS scan code.
#pragma once

#include <optional>

#include "platform/pc.hpp"

namespace screen {

enum Key : int {
  kF1 = 0x100 + 0x3B,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kHome = 0x100 + 0x47,
  kUp = 0x100 + 0x48,
  kPgUp = 0x100 + 0x49,
  kLeft = 0x100 + 0x4B,
  kRight = 0x100 + 0x4D,
  kEnd = 0x100 + 0x4F,
  kDown = 0x100 + 0x50,
  kPgDn = 0x100 + 0x51,
  kInsert = 0x100 + 0x52,
  kDelete = 0x100 + 0x53,
  kShiftF1 = 0x100 + 0x54,
  kShiftF10 = kShiftF1 + 9,
  kCtrlF1 = 0x100 + 0x5E,
  kCtrlF10 = kCtrlF1 + 9,
  kAltF1 = 0x100 + 0x68,
  kAltF10 = kAltF1 + 9,
  kShiftTab = 0x100 + 0x0F,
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
