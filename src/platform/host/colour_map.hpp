// How a PC text attribute shows on a terminal: which colour pair and which video attributes
// (bold, blink, reverse, underline). Works from the terminal's colour count and pair count
// only, so that it can be checked without a terminal.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Sixteen: the PC's 16 colours are the terminal's 16 indexed colours. Eight: bright
// foregrounds are shown bold. None: no colour at all, attributes are shown as on the
// PC's monochrome display.
enum class ColourDepth : std::uint8_t { None, Eight, Sixteen };

struct CellLook {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // draw a blank instead of the character
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// A colour pair to set up on the terminal; colours are the terminal's colour numbers.
struct PairColours {
  short pair;
  short foreground;
  short background;
};

class ColourMap {
 public:
  // Chooses the richest depth the terminal can show. Pair 0 is fixed by the terminal as light
  // grey on black and stands for that combination; the other pairs are set up, one for each
  // foreground and background. So 8 colours need 64 pairs, and 16 colours 128.
  static ColourMap forTerminal(int colours, int pairs, bool monochrome);
  explicit ColourMap(ColourDepth depth) : depth_(depth) {}

  ColourDepth depth() const { return depth_; }
  CellLook look(std::uint8_t attribute) const;
  // Every pair that look() can give, except pair 0.
  std::vector<PairColours> pairs() const;

  // The terminal's colour number for a PC colour 0-15 (curses orders red and blue the
  // other way round).
  static short terminalColour(int pcColour);

 private:
  int foregrounds() const { return depth_ == ColourDepth::Sixteen ? 16 : 8; }
  short pairFor(int foreground, int background) const;
  ColourDepth depth_;
};

}  // namespace platform
