// The code page 437 tables: Unicode for each code, and stand-ins for terminals without UTF-8.
#include "platform/host/cp437.hpp"

#include <array>

namespace platform {
namespace {

// Code page 437 characters are translated here by fixed tables indexed by the code itself. Codes
// below 0x20 and from 0x80 up each have a Unicode table and an ASCII table, while printable ASCII
// passes through unchanged and 0x7F is handled apart. The way back searches only the upper Unicode
// table. For narrow terminals an ASCII character is chosen first, then a line glyph is looked up,
// by line directions for box-drawing codes and by a plain switch for other symbols. Everything is
// constant and no state is kept, so calls may come in any order.
constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// The index is the code minus 0x80, so the order of the entries is the mapping: 0x9C is index 28,
// the pound sign U+00A3. unicodeToCp437 searches this same table, so changing an entry changes
// both directions.
constexpr std::array<char32_t, 128> kHigh = {
    // 0x80
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    // 0x90
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    // 0xA0
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 0xB0
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    // 0xC0
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    // 0xD0
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 0xE0
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    // 0xF0
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    U'\u207F',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

// ASCII stand-ins, used where no line-drawing glyph fits.
constexpr char kLowAscii[] = " OOvo+^*o0o%%dd*><|!PS_|^v><L-^v";
// Eight rows of sixteen join into one string, indexed by the code minus 0x80. A character lost
// from a row would shift every later code by one and leave 0xFF reading the terminating zero.
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOdoiEn"
    "=+><()/=o..vn2# ";

// Box-drawing codes 0xB3-0xDA by the directions their lines run.
enum Arm : std::uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
// Indexed by the code minus 0xB3, 40 entries in all. Single, double and mixed lines with the same
// directions hold the same value, so B4, B5, B6 and B9 end up as one glyph.
constexpr std::array<std::uint8_t, 0xDA - 0xB3 + 1> kBoxArms = {
    kUp | kDown,                   // B3
    kUp | kDown | kLeft,           // B4
    kUp | kDown | kLeft,           // B5
    kUp | kDown | kLeft,           // B6
    kDown | kLeft,                 // B7
    kDown | kLeft,                 // B8
    kUp | kDown | kLeft,           // B9
    kUp | kDown,                   // BA
    kDown | kLeft,                 // BB
    kUp | kLeft,                   // BC
    kUp | kLeft,                   // BD
    kUp | kLeft,                   // BE
    kDown | kLeft,                 // BF
    kUp | kRight,                  // C0
    kUp | kLeft | kRight,          // C1
    kDown | kLeft | kRight,        // C2
    kUp | kDown | kRight,          // C3
    kLeft | kRight,                // C4
    kUp | kDown | kLeft | kRight,  // C5
    kUp | kDown | kRight,          // C6
    kUp | kDown | kRight,          // C7
    kUp | kRight,                  // C8
    kDown | kRight,                // C9
    kUp | kLeft | kRight,          // CA
    kDown | kLeft | kRight,        // CB
    kUp | kDown | kRight,          // CC
    kLeft | kRight,                // CD
    kUp | kDown | kLeft | kRight,  // CE
    kUp | kLeft | kRight,          // CF
    kUp | kLeft | kRight,          // D0
    kDown | kLeft | kRight,        // D1
    kDown | kLeft | kRight,        // D2
    kUp | kRight,                  // D3
    kUp | kRight,                  // D4
    kDown | kRight,                // D5
    kDown | kRight,                // D6
    kUp | kDown | kLeft | kRight,  // D7
    kUp | kDown | kLeft | kRight,  // D8
    kUp | kLeft,                   // D9
    kDown | kRight,                // DA
};

// The arms are bits, so each case label is one exact combination. For 0xC9 the table holds kDown |
// kRight, 2 + 8 = 10, which is the upper left corner. A tee is named for the side its straight
// stroke is on: LeftTee has its branch to the right.
LineGlyph glyphForArms(std::uint8_t arms) {
  switch (arms) {
    case kDown | kRight:
      return LineGlyph::UpperLeft;
    case kDown | kLeft:
      return LineGlyph::UpperRight;
    case kUp | kRight:
      return LineGlyph::LowerLeft;
    case kUp | kLeft:
      return LineGlyph::LowerRight;
    case kUp | kDown | kRight:
      return LineGlyph::LeftTee;
    case kUp | kDown | kLeft:
      return LineGlyph::RightTee;
    case kDown | kLeft | kRight:
      return LineGlyph::TopTee;
    case kUp | kLeft | kRight:
      return LineGlyph::BottomTee;
    case kUp | kDown | kLeft | kRight:
      return LineGlyph::Cross;
    case kLeft | kRight:
      return LineGlyph::Horizontal;
    case kUp | kDown:
      return LineGlyph::Vertical;
    default:
      // No entry of kBoxArms gets here; only a value with no arm or a single arm would.
      return LineGlyph::None;
  }
}

// Covers codes outside the box-drawing range. Several codes may share a glyph where the terminal
// set has no finer choice: the three shades become one Shade, and the full and half blocks one
// Block. A code not listed gives None, which leaves its ASCII character to be shown.
LineGlyph symbolGlyph(std::uint8_t code) {
  switch (code) {
    case 0x04:
      return LineGlyph::Diamond;
    case 0x07:
    case 0xF9:
    case 0xFA:
      return LineGlyph::Bullet;
    case 0x10:
    case 0x1A:
      return LineGlyph::ArrowRight;
    case 0x11:
    case 0x1B:
      return LineGlyph::ArrowLeft;
    case 0x18:
    case 0x1E:
      return LineGlyph::ArrowUp;
    case 0x19:
    case 0x1F:
      return LineGlyph::ArrowDown;
    case 0x9C:
      return LineGlyph::Sterling;
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return LineGlyph::Shade;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
      return LineGlyph::Block;
    case 0xE3:
      return LineGlyph::Pi;
    case 0xF1:
      return LineGlyph::PlusMinus;
    case 0xF2:
      return LineGlyph::GreaterEqual;
    case 0xF3:
      return LineGlyph::LessEqual;
    case 0xF8:
      return LineGlyph::Degree;
    default:
      return LineGlyph::None;
  }
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) {
  if (code < 0x20) return kLow[code];
  // 0x7F lies between the two tables and needs its own answer; without this line it would pass
  // through the next one as the DEL control character.
  if (code == 0x7F) return U'\u2302';
  if (code < 0x80) return code;
  // Here the code is 0x80 to 0xFF, so the index stays within 0 to 127.
  return kHigh[code - 0x80];
}

// Not a full inverse of cp437ToUnicode. kLow is not searched, so a character found only there,
// such as the section sign U+00A7, gives nothing, and neither does the house U+2302 of code 0x7F.
std::optional<std::uint8_t> unicodeToCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  // A linear search of 128 entries, giving the code back from the index: U+00E9 is at index 2 and
  // returns 0x82.
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  // The table holds the sharp s U+00DF for 0xE1, so the search above cannot find beta.
  if (character == U'\u03B2') return 0xE1;  // beta, which the PC's sharp s stands for too
  return std::nullopt;
}

// Sets the ASCII character for every code and a line glyph only where one exists, so a caller can
// fall back on ascii whenever line is None. The two can differ in detail: 0xC4 and 0xCD both give
// Horizontal, but '-' and '=' in ASCII.
NarrowGlyph cp437ToNarrow(std::uint8_t code) {
  NarrowGlyph glyph;
  if (code < 0x20) {
    glyph.ascii = kLowAscii[code];
  } else if (code < 0x7F) {
    glyph.ascii = static_cast<char>(code);
    // Printable ASCII leaves early with line still None, so it is never replaced by a glyph.
    return glyph;
  } else if (code == 0x7F) {
    glyph.ascii = '^';
  } else {
    glyph.ascii = kHighAscii[code - 0x80];
  }
  // The range test also keeps the index inside kBoxArms, whose 40 entries run from 0xB3 to 0xDA.
  if (code >= 0xB3 && code <= 0xDA)
    glyph.line = glyphForArms(kBoxArms[code - 0xB3]);
  else
    glyph.line = symbolGlyph(code);
  return glyph;
}

}  // namespace platform
