// Mapping PC attributes to curses colour pairs, for terminals with 16, 8 or no colours.
#include "platform/host/colour_map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace platform {
namespace {

// The colours a look stands for on the terminal, from the pairs the map sets up.
std::pair<short, short> coloursOf(const ColourMap& map, CellLook look) {
  // pairs() lists only pairs numbered above 0, so pair 0 is answered here; searching the list for
  // it would end in the failure below.
  if (look.pair == 0) return {7, 0};  // the terminal's own pair 0
  for (const PairColours& p : map.pairs())
    if (p.pair == look.pair) return {p.foreground, p.background};
  // A look whose pair was never set up fails here, and the -1, -1 returned equals no case's
  // colours, so the comparison in expectLooks() fails as well.
  ADD_FAILURE() << "pair " << look.pair << " is never set up";
  return {-1, -1};
}

// Colours and pairs both have to suffice: 256 colours with 64 pairs drop to Eight, because Sixteen
// needs 128 pairs, and 8 colours with 16 pairs drop to None. The last argument overrides both
// counts, even 256 colours with 65536 pairs.
TEST(ColourMap, DepthFollowsTheTerminal) {
  EXPECT_EQ(ColourMap::forTerminal(256, 65536, false).depth(), ColourDepth::Sixteen);
  EXPECT_EQ(ColourMap::forTerminal(16, 256, false).depth(), ColourDepth::Sixteen);
  EXPECT_EQ(ColourMap::forTerminal(8, 64, false).depth(), ColourDepth::Eight);
  EXPECT_EQ(ColourMap::forTerminal(256, 64, false).depth(), ColourDepth::Eight);
  EXPECT_EQ(ColourMap::forTerminal(8, 16, false).depth(), ColourDepth::None);
  EXPECT_EQ(ColourMap::forTerminal(0, 0, false).depth(), ColourDepth::None);
  EXPECT_EQ(ColourMap::forTerminal(256, 65536, true).depth(), ColourDepth::None);
}

// The two orders differ by swapping bits 0 and 2, while bit 3, the bright bit, stays: 3 (011)
// becomes 6 (110), and 9 (1001) becomes 12 (1100). Colours such as 2, 5 and 7 read the same both
// ways.
TEST(ColourMap, PcColoursInCursesOrder) {
  // PC blue, red, cyan and brown are curses blue 4, red 1, cyan 6 and yellow 3.
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ColourMap::terminalColour(pc), expected[pc]) << pc;
}

struct ColourCase {
  std::uint8_t attribute;
  short foreground;
  short background;
  bool bold;
  bool blink;
};

// Each attribute shows in the case's colours, bold and blink.
template <std::size_t N>
void expectLooks(const ColourMap& map, const ColourCase (&cases)[N]) {
  for (const ColourCase& c : cases) {
    const CellLook look = map.look(c.attribute);
    EXPECT_EQ(coloursOf(map, look), std::make_pair(c.foreground, c.background))
        << std::hex << int(c.attribute);
    EXPECT_EQ(look.bold, c.bold) << std::hex << int(c.attribute);
    EXPECT_EQ(look.blink, c.blink) << std::hex << int(c.attribute);
  }
}

// The low four bits are the foreground, the next three the background and the top bit is blink.
// 0x4E has foreground 14, curses 11, on background 4, curses 1.
TEST(ColourMap, SixteenColoursUseTheBrightColoursThemselves) {
  const ColourMap map(ColourDepth::Sixteen);
  const ColourCase cases[] = {
      {0x1F, 15, 4, false, false},  // bright white on blue
      {0x1E, 11, 4, false, false},  // yellow on blue
      {0x07, 7, 0, false, false},  {0x00, 0, 0, false, false}, {0x70, 0, 7, false, false},
      {0x4E, 11, 1, false, false}, {0x9F, 15, 4, false, true},  // blink bit, not a background
      {0xF0, 0, 7, false, true},
  };
  expectLooks(map, cases);
}

// With eight colours the bright bit leaves the colour number and becomes bold. 0xCA splits into
// blink, background 4 (curses 1) and foreground 10, which is 2 with bold.
TEST(ColourMap, EightColoursShowBrightAsBold) {
  const ColourMap map(ColourDepth::Eight);
  const ColourCase cases[] = {
      {0x1F, 7, 4, true, false},  {0x1E, 3, 4, true, false}, {0x17, 7, 4, false, false},
      {0x07, 7, 0, false, false}, {0x08, 0, 0, true, false}, {0xCA, 2, 1, true, true},
  };
  expectLooks(map, cases);
}

// Backgrounds have eight values at either depth, so 8 x 8 gives 64 pairs and 16 x 8 gives 128. The
// set starts with pair 0's colours, so a second pair for 7 on 0 counts as a repeat, and reaching
// the limit exactly shows that no combination is left out.
TEST(ColourMap, PairsFitTheTerminalAndStandForOneCombinationEach) {
  for (const auto& [depth, limit] :
       {std::pair{ColourDepth::Eight, 64}, std::pair{ColourDepth::Sixteen, 128}}) {
    const ColourMap map(depth);
    std::set<short> numbers;
    std::set<std::pair<short, short>> combinations{{7, 0}};  // pair 0
    for (const PairColours& p : map.pairs()) {
      EXPECT_GT(p.pair, 0);
      EXPECT_LT(p.pair, limit);
      EXPECT_TRUE(numbers.insert(p.pair).second) << p.pair;
      EXPECT_TRUE(combinations.insert({p.foreground, p.background}).second) << p.pair;
    }
    EXPECT_EQ(static_cast<int>(combinations.size()), limit);
    // Every attribute lands on a pair that exists.
    for (int a = 0; a < 256; ++a) {
      const short pair = map.look(static_cast<std::uint8_t>(a)).pair;
      EXPECT_TRUE(pair == 0 || numbers.count(pair)) << a;
    }
  }
}

// Whole looks are compared, so a flag set beyond the expected ones fails too. 0x09 is the
// underlined 0x01 plus the bright bit, and 0x87 is plain 0x07 plus the blink bit.
TEST(ColourMap, MonochromeAttributes) {
  const ColourMap map(ColourDepth::None);
  EXPECT_TRUE(map.pairs().empty());
  EXPECT_EQ(map.look(0x07), CellLook{});
  EXPECT_EQ(map.look(0x70), (CellLook{.reverse = true}));
  EXPECT_EQ(map.look(0x0F), (CellLook{.bold = true}));
  EXPECT_EQ(map.look(0x01), (CellLook{.underline = true}));
  EXPECT_EQ(map.look(0x09), (CellLook{.bold = true, .underline = true}));
  EXPECT_EQ(map.look(0x00), (CellLook{.invisible = true}));
  EXPECT_EQ(map.look(0x87), (CellLook{.blink = true}));
  EXPECT_EQ(map.look(0xF0), (CellLook{.blink = true, .reverse = true}));
  for (int a = 0; a < 256; ++a) EXPECT_EQ(map.look(static_cast<std::uint8_t>(a)).pair, 0);
}

}  // namespace
}  // namespace platform
