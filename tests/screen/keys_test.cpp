// The key table: characters, named keys, and the keys that give no code.
#include "screen/keys.hpp"

#include <gtest/gtest.h>

namespace screen {
namespace {

// Shift state for the third member of a key event; with 0x1B and scan 0x01 it alone separates
// kCtrlEsc from kEsc.
constexpr std::uint8_t kCtrl = platform::kShiftCtrl;

TEST(TranslateKey, GivesCharactersAndNamedKeys) {
  struct Case {
    platform::KeyEvent event;
    int code;
  };
  // When the character is 0 or 0xE0, the scan code picks the key, so 0x00 with 0x3B gives kF1.
  // Each block of ten function keys is tested at both ends, such as 0x54 and 0x5D for the shifted
  // ones. Scan 0xE0 tells the keypad's Enter from the main one, but with Ctrl both give
  // kCtrlEnter.
  const Case kCases[] = {
      {{'a', 0x1E}, 'a'},
      {{'Q', 0x10}, 'Q'},
      {{0x11, 0x10, kCtrl}, kCtrlQ},
      {{0xE0, 0x00}, 0xE0},  // Alt+keypad 224 is a character
      {{0x1B, 0x01}, kEsc},
      {{0x1B, 0x01, kCtrl}, kCtrlEsc},
      {{0x0D, 0x1C}, kEnter},
      {{0x0A, 0x1C, kCtrl}, kCtrlEnter},
      {{0x0D, 0xE0}, kKeypadEnter},
      {{0x0A, 0xE0, kCtrl}, kCtrlEnter},
      {{0x09, 0x0F}, kTab},
      {{0x00, 0x0F}, kShiftTab},
      {{0x08, 0x0E}, kBackspace},
      {{0x00, 0x3B}, kF1},
      {{0x00, 0x3C}, kF2},
      {{0x00, 0x44}, kF10},
      {{0x00, 0x54}, kShiftF1},
      {{0x00, 0x5D}, kShiftF10},
      {{0x00, 0x5E}, kCtrlF1},
      {{0x00, 0x67}, kCtrlF10},
      {{0x00, 0x68}, kAltF1},
      {{0x00, 0x71}, kAltF10},
      {{0x00, 0x47}, kHome},
      {{0x00, 0x4F}, kEnd},
      {{0x00, 0x49}, kPgUp},
      {{0x00, 0x51}, kPgDn},
      {{0xE0, 0x48}, kUp},
      {{0xE0, 0x50}, kDown},
      {{0xE0, 0x4B}, kLeft},
      {{0xE0, 0x4D}, kRight},
      {{0xE0, 0x52}, kInsert},
      {{0xE0, 0x53}, kDelete},
  };
  // An empty result never equals an int, so a key that wrongly gives no code fails here too.
  for (const Case& c : kCases)
    EXPECT_EQ(translateKey(c.event), c.code)
        << "ch 0x" << std::hex << int{c.event.ch} << " scan 0x" << int{c.event.scan};
}

TEST(TranslateKey, GivesNoCodeForUnknownExtendedKeys) {
  // Scan 0x1E gives 'a' above because its character is set; with character 0 it gives nothing.
  const platform::KeyEvent kUnknown[] = {
      {0x00, 0x1E},  // Alt-A
      {0x00, 0x85},  // F11
      {0xE0, 0x86},  // F12
      {0x00, 0x73},  // Ctrl-Left
      // Just outside the rows of function keys: before F1, after F10, after Alt-F10.
      {0x00, 0x3A},
      {0x00, 0x45},
      {0x00, 0x72},
      {0x00, 0x00},
  };
  for (const platform::KeyEvent& event : kUnknown)
    EXPECT_EQ(translateKey(event), std::nullopt) << "scan 0x" << std::hex << int{event.scan};
}

TEST(IsHelpKey, OnlyF1AndShiftF1) {
  EXPECT_TRUE(isHelpKey(kF1));
  EXPECT_TRUE(isHelpKey(kShiftF1));
  // The int{} casts give the braced list one element type, without which the loop would not
  // compile.
  for (int other : {int{kCtrlF1}, int{kAltF1}, int{kF2}, int{kShiftF10}, int{'h'}, int{kEsc}})
    EXPECT_FALSE(isHelpKey(other)) << other;
}

}  // namespace
}  // namespace screen
