// Code page 437, the PC's character set, against Unicode: what each of the 256 character codes
// looks like on a UTF-8 terminal, the line-drawing and ASCII stand-ins for terminals without
// UTF-8, and the way back from a typed Unicode character to its PC code.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The Unicode character shown for a PC character code. Code 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t code);

// The PC character code of a typed character: printable ASCII and the codes 0x80-0xFF.
// Characters the PC set does not hold, and the control codes, give nothing.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// The terminal's own line-drawing and symbol set (the curses ACS characters).
enum class LineGlyph : std::uint8_t {
  None,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  LeftTee,
  RightTee,
  TopTee,
  BottomTee,
  Cross,
  Horizontal,
  Vertical,
  Shade,
  Block,
  Bullet,
  Diamond,
  Degree,
  PlusMinus,
  LessEqual,
  GreaterEqual,
  Pi,
  Sterling,
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
};

// How to show a code without UTF-8: a line-drawing glyph where one fits, else (and as the
// glyph's own stand-in) a plain ASCII character.
struct NarrowGlyph {
  LineGlyph line = LineGlyph::None;
  char ascii = ' ';
};
NarrowGlyph cp437ToNarrow(std::uint8_t code);

}  // namespace platform
