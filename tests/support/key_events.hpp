// Key events as the BIOS gives them (character, scan code, shift state), for the tests that
// script a user's keys on the PC double. Bring them in with `using namespace
// test_support::keys;`.
#pragma once

#include "platform/pc.hpp"

namespace test_support::keys {

inline constexpr platform::KeyEvent kEnterKey{0x0D, 0x1C, 0};
inline constexpr platform::KeyEvent kKeypadEnterKey{0x0D, 0xE0, 0};
inline constexpr platform::KeyEvent kCtrlEnterKey{0x0A, 0x1C, platform::kShiftCtrl};
inline constexpr platform::KeyEvent kEscKey{0x1B, 0x01, 0};
inline constexpr platform::KeyEvent kCtrlEscKey{0x1B, 0x01, platform::kShiftCtrl};
inline constexpr platform::KeyEvent kCtrlQKey{0x11, 0x10, platform::kShiftCtrl};
inline constexpr platform::KeyEvent kTabKey{0x09, 0x0F, 0};
inline constexpr platform::KeyEvent kPgUpKey{0, 0x49, 0};
inline constexpr platform::KeyEvent kPgDnKey{0, 0x51, 0};
inline constexpr platform::KeyEvent kUpKey{0, 0x48, 0};
inline constexpr platform::KeyEvent kDownKey{0, 0x50, 0};
inline constexpr platform::KeyEvent kRightKey{0, 0x4D, 0};
inline constexpr platform::KeyEvent kHomeKey{0, 0x47, 0};
inline constexpr platform::KeyEvent kEndKey{0, 0x4F, 0};
inline constexpr platform::KeyEvent kF1Key{0, 0x3B, 0};
inline constexpr platform::KeyEvent kShiftF1Key{0, 0x54, platform::kShiftLeft};
inline constexpr platform::KeyEvent kF5Key{0, 0x3F, 0};

}  // namespace test_support::keys
