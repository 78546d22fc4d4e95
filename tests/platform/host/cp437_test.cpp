// Code page 437 to Unicode and back, and the stand-ins used where a terminal has no UTF-8.
#include "platform/host/cp437.hpp"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

struct Glyph {
  std::uint8_t code;
  char32_t unicode;
};

// Code 0x00 shows as a space just like 0x20, and the codes below 0x20 are symbols, not controls.
TEST(Cp437, KnownCodesInEveryRange) {
  const Glyph table[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x07, U'\u2022'},
      {0x0F, U'\u263C'}, {0x10, U'\u25BA'}, {0x13, U'\u203C'}, {0x14, U'\u00B6'}, {0x15, U'\u00A7'},
      {0x18, U'\u2191'}, {0x1B, U'\u2190'}, {0x1C, U'\u221F'}, {0x1F, U'\u25BC'}, {0x20, U' '},
      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x81, U'\u00FC'},
      {0x82, U'\u00E9'}, {0x8E, U'\u00C4'}, {0x99, U'\u00D6'}, {0x9A, U'\u00DC'}, {0xA4, U'\u00F1'},
      {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xB6, U'\u2562'},
      {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xBC, U'\u255D'}, {0xC4, U'\u2500'}, {0xC7, U'\u255F'},
      {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Glyph& g : table)
    EXPECT_EQ(cp437ToUnicode(g.code), g.unicode) << "code " << int(g.code);
}

// The loop starts at 1 because code 0 shares the space with 0x20 and would count as a repeat.
TEST(Cp437, EveryCodeButZeroHasItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_GE(u, U' ') << "code " << code << " would reach the terminal as a control";
    EXPECT_TRUE(seen.insert(u).second) << "code " << code << " repeats another";
  }
}

// The round trip covers only 0x80 to 0xFF, the codes beyond ASCII. It cannot start lower: 0x01
// shows as U+263A, yet that character has no way back to a code, as checked below.
TEST(Cp437, TypedCharactersComeBackToTheirCode) {
  for (int code = 0x80; code < 256; ++code) {
    const auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(unicodeToCp437(U'a'), 'a');
  EXPECT_EQ(unicodeToCp437(U'\u00E9'), 0x82);           // e acute
  EXPECT_FALSE(unicodeToCp437(U'\u20AC').has_value());  // euro: not in the PC set
  EXPECT_FALSE(unicodeToCp437(U'\u263A').has_value());  // the control-code symbols are not typed
  EXPECT_FALSE(unicodeToCp437(U'\n').has_value());
}

// Double and single lines fall together, so 0xCD and 0xC4 are both Horizontal. Mixed joints keep
// only their shape: 0xC7, a double upright with a single arm to the right, is a plain LeftTee. The
// shades 0xB0 and 0xB2 also share one glyph.
TEST(Cp437, NarrowTerminalsGetLineDrawingForTheFrame) {
  const struct {
    std::uint8_t code;
    LineGlyph line;
  } table[] = {
      {0xC9, LineGlyph::UpperLeft}, {0xCD, LineGlyph::Horizontal}, {0xBB, LineGlyph::UpperRight},
      {0xBA, LineGlyph::Vertical},  {0xC7, LineGlyph::LeftTee},    {0xC4, LineGlyph::Horizontal},
      {0xB6, LineGlyph::RightTee},  {0xC8, LineGlyph::LowerLeft},  {0xBC, LineGlyph::LowerRight},
      {0xC5, LineGlyph::Cross},     {0xCB, LineGlyph::TopTee},     {0xCA, LineGlyph::BottomTee},
      {0xB0, LineGlyph::Shade},     {0xB2, LineGlyph::Shade},      {0xDB, LineGlyph::Block},
  };
  for (const auto& row : table)
    EXPECT_EQ(cp437ToNarrow(row.code).line, row.line) << "code " << int(row.code);
}

TEST(Cp437, NarrowStandInsArePrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    const NarrowGlyph g = cp437ToNarrow(static_cast<std::uint8_t>(code));
    EXPECT_GE(g.ascii, ' ') << code;
    EXPECT_LT(g.ascii, 0x7F) << code;
    // Printable ASCII passes through unchanged and must not claim a line glyph, or ordinary text
    // would be drawn as frame pieces.
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(g.ascii, code);
      EXPECT_EQ(g.line, LineGlyph::None);
    }
  }
  // Accented letters fall back to their base letter and keep its case: 0x82, e acute, gives e and
  // 0x8E, A with two dots, gives A.
  EXPECT_EQ(cp437ToNarrow(0x82).ascii, 'e');
  EXPECT_EQ(cp437ToNarrow(0x8E).ascii, 'A');
}

}  // namespace
}  // namespace platform
