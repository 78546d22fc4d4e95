// MAINSCREEN as drawn: the picture cell for cell, its colours, the rows it leaves alone, and
// what closing it puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/main_screen.hpp"
#include "screen_fixture.hpp"

namespace screen::testing {
namespace {

// Display rows 12 to 21 right after opening; '_' marks the field cells (blank, 0x1E).
const char* const kPicture[] = {
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║    Corvane Software - Quotewell v1.0                                         ║",
    "╟──────────────────────────────────────────────────────────────────────────────╢",
    "║               Input File=______________________                          F1  ║",
    "║      Quicken Output File=______________________                         Help ║",
    "╟──────────────────────────────────────────────────────────────────────────────╢",
    "║             Bid      Ask                                                     ║",
    "║ Ticker     Close     Open      High      Low       Last      Vol             ║",
    "║ ____________________________________________________________________________ ║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
};

// The picture's frame characters in code page 437.
std::string toCp437(std::string_view utf8) {
  // Each of these frame characters takes three bytes in UTF-8 but one in code page 437, so the
  // converted row has one byte for each display column.
  static const std::pair<std::string_view, char> kFrame[] = {
      {"╔", '\xC9'}, {"═", '\xCD'}, {"╗", '\xBB'}, {"║", '\xBA'}, {"╟", '\xC7'},
      {"─", '\xC4'}, {"╢", '\xB6'}, {"╚", '\xC8'}, {"╝", '\xBC'}};
  std::string out;
  // The step is left out of the loop header because it varies: three bytes after a frame
  // character, one after any other.
  for (std::size_t i = 0; i < utf8.size();) {
    bool matched = false;
    for (const auto& [from, to] : kFrame)
      if (utf8.substr(i, from.size()) == from) {
        out.push_back(to);
        i += from.size();
        matched = true;
        break;
      }
    if (!matched) out.push_back(utf8[i++]);
  }
  return out;
}

// The snapshot in before is taken after the display is prepared and before the window opens, so it
// is exactly what closing has to bring back.
class MainScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    screens.prepareDisplay();
    before = snapshot();
    screens.open(MAINSCREEN, 1);
  }
  Cells before;
};

TEST_F(MainScreenTest, DrawsThePictureCellForCell) {
  int fieldCells = 0;
  for (int i = 0; i < 10; ++i) {
    const int row = 12 + i;
    const std::string expected = toCp437(kPicture[i]);
    // This must stop the test on failure, because a row of another length would shift the columns
    // or send the index below past the end.
    ASSERT_EQ(expected.size(), 80u) << "picture row " << row;
    for (int column = 1; column <= 80; ++column) {
      const char want = expected[column - 1];
      const platform::Cell got = cell(row, column);
      const bool field = want == '_';
      fieldCells += field;
      // Frame characters lie above 0x7F and turn negative where char is signed, so they are
      // converted to unsigned before being compared with the cell.
      EXPECT_EQ(got.ch, field ? ' ' : static_cast<std::uint8_t>(want))
          << "row " << row << " column " << column;
      EXPECT_EQ(got.attr, field ? 0x1E : 0x1F) << "row " << row << " column " << column;
    }
  }
  // Two file name fields of 22 cells and the 76-cell line field make 120. The total confirms that
  // the picture marks the fields at their full width.
  EXPECT_EQ(fieldCells, 22 + 22 + 76);
}

TEST_F(MainScreenTest, LeavesTheRowsOutsideTheWindowAlone) {
  const Cells after = snapshot();
  // Cells are stored row by row from zero, so row 22, column 1 is index 21 * 80 = 1680.
  for (int row : {1, 2, 5, 11, 22, 23, 25})
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(after[(row - 1) * 80 + column - 1], before[(row - 1) * 80 + column - 1])
          << "row " << row << " column " << column;
  // The exact list checks both sides: each of the ten window rows changed somewhere, and no other
  // row did.
  std::vector<int> changed = differingRows(before, after);
  EXPECT_EQ(changed, (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
}

TEST_F(MainScreenTest, WordsStandInTheirColumns) {
  struct Word {
    int row;
    int first;
    int last;
    std::string_view text;
  };
  const Word kWords[] = {
      {19, 3, 8, "Ticker"}, {19, 14, 18, "Close"}, {19, 24, 27, "Open"},
      {19, 34, 37, "High"}, {19, 44, 46, "Low"},   {19, 54, 57, "Last"},
      {19, 64, 66, "Vol"},  {18, 15, 17, "Bid"},   {18, 24, 26, "Ask"},
      {15, 76, 77, "F1"},   {16, 75, 78, "Help"},  {15, 17, 27, "Input File="},
  };
  for (const Word& word : kWords) {
    // Columns are inclusive, so "Close" from 14 to 18 has length 5. The blanks checked on either
    // side show that the word neither starts earlier nor runs on; after "Input File=" that blank
    // is the first cell of the empty field.
    EXPECT_EQ(pc.text(word.row, word.first, word.last - word.first + 1), word.text) << word.text;
    EXPECT_EQ(cell(word.row, word.first - 1).ch, ' ') << "before " << word.text;
    EXPECT_EQ(cell(word.row, word.last + 1).ch, ' ') << "after " << word.text;
  }
}

TEST_F(MainScreenTest, SetsColourAndHelpTopic) {
  EXPECT_EQ(screens.currentColour(), 0x1F);
  // Topics are held at a fixed eight characters, padded with blanks.
  EXPECT_EQ(screens.currentHelpTopic(), "HELP1   ");
  EXPECT_EQ(pc.borderColour(), 0) << "border left as prepared";
  EXPECT_EQ(screens.topScreen(), &MAINSCREEN);
}

TEST_F(MainScreenTest, ClosingRestoresEveryCellAndTheMemory) {
  // Text is written into a field first, so closing has to undo later changes as well as the
  // opening picture.
  screens.showText(LINEFIELD, "IBM         101 1/8   100 7/8");
  screens.closeProcedure(1);
  EXPECT_TRUE(differingRows(before, snapshot()).empty());
  EXPECT_FALSE(screens.anyOpen());
  EXPECT_EQ(screens.currentHelpTopic(), "        ");
  // A fresh FakeDos gives the amount free before any allocation, so equality means the save area
  // was given back.
  EXPECT_EQ(dos.freeMemory(), platform::testing::FakeDos().freeMemory());
}

// The texts inside the transparent frame rows come out the same whether they are drawn
// before or after the frame.
TEST_F(MainScreenTest, TextsInsideTheFrameSurviveAnyDrawingOrder) {
  const Cells inStoredOrder = snapshot();
  // Closing brings back the prepared display, so both drawings start from the same cells.
  screens.closeTop();

  // Texts 12 to 18 first, then the frame (1 to 11), then the fields (19 to 21); the group
  // numbers are changed to follow the new order.
  std::vector<int> order;
  for (int n = 12; n <= 18; ++n) order.push_back(n);
  for (int n = 1; n <= 11; ++n) order.push_back(n);
  for (int n = 19; n <= 21; ++n) order.push_back(n);
  // Element numbers start at 1, so 22 entries cover the 21 elements and index 0 is never used.
  std::vector<int> newNumber(22, kNoGroup);
  // Element 12 comes first and becomes 1, element 1 follows the seven texts and becomes 8, and
  // element 19 keeps its number.
  for (std::size_t i = 0; i < order.size(); ++i) newNumber[order[i]] = static_cast<int>(i) + 1;
  std::vector<Element> elements;
  for (int n : order) {
    // This is a copy, so renumbering leaves MAINSCREEN itself unchanged for the other tests.
    Element element = MAINSCREEN.element(n);
    std::visit(
        [&](auto& content) {
          // Some kinds of element have no group member. The compile-time test skips them, so one
          // lambda serves every kind.
          if constexpr (requires { content.group; })
            if (content.group != kNoGroup) content.group = newNumber[content.group];
        },
        element.content);
    elements.push_back(element);
  }
  ScreenDefinition reordered = MAINSCREEN;
  // The local vector is complete before it is handed over and outlives the use of the reordered
  // screen.
  reordered.elements = elements;
  screens.open(reordered, 1);

  const std::vector<int> differing = differingRows(inStoredOrder, snapshot());
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(differing.empty()) << "first differing row " << differing.front();
}

TEST(MainScreenMonochrome, ShowsBrightOnBlackAllOver) {
  platform::testing::FakePc pc;
  platform::testing::FakeDos dos;
  pc.setAdapter(platform::Adapter::Monochrome);
  pc.setInitialMode(platform::kModeMonochrome);
  Screens screens(pc, dos);
  screens.prepareDisplay();
  ASSERT_TRUE(screens.monochrome());
  screens.open(MAINSCREEN, 1);
  // The window uses 0x1F and its fields 0x1E, and both map to 0x0F, so frame and fields look alike
  // here.
  for (int row = 12; row <= 21; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(pc.attr(row, column), 0x0F) << "row " << row << " column " << column;
  // Text shown later must go through the same mapping as the opening picture. Row 15, column 28 is
  // the first cell of the input file field.
  screens.showText(INFIELD, "DJNR.PRN");
  EXPECT_EQ(pc.attr(15, 28), 0x0F);
}

}  // namespace
}  // namespace screen::testing
