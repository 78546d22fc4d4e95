// Choosing the colour pairs and video attributes that show PC attributes on a terminal.
#include "platform/host/colour_map.hpp"

#include <array>

namespace platform {
namespace {

constexpr int kLightGrey = 7;
constexpr int kBright = 0x08;
constexpr int kBlink = 0x80;

}  // namespace

ColourMap ColourMap::forTerminal(int colours, int pairs, bool monochrome) {
  if (monochrome) return ColourMap(ColourDepth::None);
  if (colours >= 16 && pairs >= 16 * 8) return ColourMap(ColourDepth::Sixteen);
  if (colours >= 8 && pairs >= 8 * 8) return ColourMap(ColourDepth::Eight);
  return ColourMap(ColourDepth::None);
}

short ColourMap::terminalColour(int pcColour) {
  // PC: black, blue, green, cyan, red, magenta, brown, light grey.
  // curses: black, red, green, yellow, blue, magenta, cyan, white.
  static constexpr std::array<short, 8> kOrder = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<short>(kOrder[pcColour & 7] + (pcColour & kBright));
}

short ColourMap::pairFor(int foreground, int background) const {
  // Pair 0 cannot be set up, and is light grey on black; the slot that combination would
  // have taken holds black on black instead.
  const int index = background * foregrounds() + foreground;
  const int fixed = kLightGrey;  // background 0, foreground light grey
  if (index == fixed) return 0;
  if (index == 0) return static_cast<short>(fixed);
  return static_cast<short>(index);
}

std::vector<PairColours> ColourMap::pairs() const {
  std::vector<PairColours> out;
  if (depth_ == ColourDepth::None) return out;
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < foregrounds(); ++foreground) {
      const short pair = pairFor(foreground, background);
      if (pair != 0) out.push_back({pair, terminalColour(foreground), terminalColour(background)});
    }
  return out;
}

CellLook ColourMap::look(std::uint8_t attribute) const {
  CellLook look;
  look.blink = (attribute & kBlink) != 0;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  switch (depth_) {
    case ColourDepth::Sixteen:
      look.pair = pairFor(foreground, background);
      break;
    case ColourDepth::Eight:
      look.pair = pairFor(foreground & 7, background);
      look.bold = (foreground & kBright) != 0;
      break;
    case ColourDepth::None:
      // As the monochrome display shows its attributes: 0x70 reverse, 0x01 underlined,
      // black on black invisible, bright bold, everything else normal.
      look.bold = (foreground & kBright) != 0;
      if ((foreground & 7) == 0 && background == 0)
        look.invisible = true;
      else if (background == 7 && (foreground & 7) == 0)
        look.reverse = true;
      else if ((foreground & 7) == 1 && background == 0)
        look.underline = true;
      break;
  }
  return look;
}

}  // namespace platform
