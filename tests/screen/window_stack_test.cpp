// The window stack: windows over windows, what closing gives back, closing by procedure,
// header modifiers, repeat groups, preparing the display, and running out of memory.
#include <gtest/gtest.h>

#include <array>

#include "platform/fatal_halt.hpp"
#include "screen/main_screen.hpp"
#include "screen_fixture.hpp"
#include "support/unwinding_ends.hpp"

namespace screen::testing {
namespace {

// Element positions count from 1 within the window, so row 1, column 2 of a window at row 5,
// column 30 is display row 5, column 31.
constexpr std::array<Element, 1> kPopupElements{text(1, 2, "Popup")};
// The help topic has nine characters on purpose: the tests expect it cut to eight, "popuphel".
constexpr ScreenDefinition kPopup{.attribute = 0x4F,
                                  .height = 3,
                                  .width = 20,
                                  .topRow = 5,
                                  .leftColumn = 30,
                                  .helpTopic = "popuphelp",
                                  .borderColour = 3,
                                  .elements = kPopupElements};

TEST_F(ScreenTest, ClosingAWindowGivesBackTheOneBeneath) {
  screens.open(MAINSCREEN, 1);
  const Cells mainOnly = snapshot();
  screens.open(kPopup, 2);
  EXPECT_EQ(screens.currentColour(), 0x4F);
  EXPECT_EQ(screens.currentHelpTopic(), "popuphel");
  EXPECT_EQ(pc.borderColour(), 3);
  EXPECT_EQ(pc.text(5, 31, 5), "Popup");
  // This is the bottom right corner of the window: row 5 + 3 - 1 = 7 and column 30 + 20 - 1 = 49.
  // The next check looks one row lower, where MAINSCREEN must still show.
  EXPECT_EQ(pc.attr(7, 49), 0x4F);
  EXPECT_EQ(pc.text(8, 30, 1), std::string(1, static_cast<char>(mainOnly[7 * 80 + 29].ch)));

  screens.closeTop();
  EXPECT_TRUE(differingRows(mainOnly, snapshot()).empty());
  // Colour, help topic and top screen belong to the window on top, so closing it must bring back
  // those of MAINSCREEN along with the cells.
  EXPECT_EQ(screens.currentColour(), 0x1F);
  EXPECT_EQ(screens.currentHelpTopic(), "HELP1   ");
  EXPECT_EQ(screens.topScreen(), &MAINSCREEN);
}

TEST_F(ScreenTest, ClosingAProcedureStopsAtAnotherProceduresWindow) {
  const Cells start = snapshot();
  const std::size_t freeAtStart = dos.freeMemory();
  screens.open(MAINSCREEN, 1);
  const Cells mainOnly = snapshot();
  screens.open(kPopup, 2);
  // The copy gets its own place at the top of the display. The engine reports open screens by
  // address, as the topScreen checks show, so this local must live for as long as its window is
  // open.
  ScreenDefinition lower = kPopup;
  lower.topRow = 1;
  screens.open(lower, 2);

  // Both windows of procedure 2 lie on top and close together. The second call finds a window of
  // procedure 1 on top and closes nothing, so calling it once too often does no harm.
  screens.closeProcedure(2);
  EXPECT_EQ(screens.topScreen(), &MAINSCREEN);
  EXPECT_TRUE(differingRows(mainOnly, snapshot()).empty());
  screens.closeProcedure(2);
  EXPECT_EQ(screens.topScreen(), &MAINSCREEN);

  screens.closeProcedure(1);
  EXPECT_FALSE(screens.anyOpen());
  EXPECT_TRUE(differingRows(start, snapshot()).empty());
  EXPECT_EQ(dos.freeMemory(), freeAtStart);
}

// The single letter stands in the last cell of the display, where a position off by one would miss
// it.
constexpr std::array<Element, 1> kFullElements{text(25, 80, "X")};
constexpr ScreenDefinition kFull{.attribute = 0x70,
                                 .height = 25,
                                 .width = 80,
                                 .topRow = 1,
                                 .leftColumn = 1,
                                 .helpTopic = "FULL",
                                 .borderColour = std::nullopt,
                                 .elements = kFullElements};

// With nothing beneath, closing blanks the display and does not bring back the earlier cells. The
// blanks keep the attribute 0x70 of the screen just closed.
TEST_F(ScreenTest, AFullDisplayScreenAloneClearsTheDisplayOnClose) {
  const std::size_t freeAtStart = dos.freeMemory();
  screens.open(kFull, 1);
  EXPECT_EQ(pc.text(25, 80, 1), "X");
  screens.closeTop();
  for (int row = 1; row <= 25; ++row) {
    ASSERT_EQ(pc.rowText(row), std::string(80, ' ')) << row;
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(pc.attr(row, column), 0x70);
  }
  EXPECT_EQ(dos.freeMemory(), freeAtStart);
}

// The same screen over an open window has something to give back, so here closing must restore the
// cells and not blank them.
TEST_F(ScreenTest, AFullDisplayScreenOverAnotherPutsItBack) {
  screens.open(MAINSCREEN, 1);
  const Cells mainOnly = snapshot();
  screens.open(kFull, 2);
  screens.closeTop();
  EXPECT_TRUE(differingRows(mainOnly, snapshot()).empty());
}

TEST_F(ScreenTest, HeaderModifiersMakeTheWindowAttribute) {
  struct Case {
    std::uint8_t flags;
    std::uint8_t attribute;
    std::uint8_t expected;
  };
  // Reverse swaps the two three-bit colours and leaves the bright bit in place: 0x1E has
  // foreground 6 and background 1, which gives 0x69. Bright adds 0x08 and blink adds 0x80. The
  // current colour flag replaces the definition's own attribute, and blink is applied after that,
  // so 0x1F becomes 0x9F.
  const Case kCases[] = {
      {0, 0x1E, 0x1E},
      {kWindowReverse, 0x1E, 0x69},
      {kWindowBright, 0x10, 0x18},
      {kWindowBlink, 0x10, 0x90},
      {kWindowCurrentColour, 0x00, 0x1F},  // MAINSCREEN's colour beneath
      {kWindowCurrentColour | kWindowBlink, 0x00, 0x9F},
  };
  // MAINSCREEN stays open through all the cases and each popup is closed again, so the colour
  // beneath is 0x1F every time.
  screens.open(MAINSCREEN, 1);
  for (const Case& c : kCases) {
    ScreenDefinition definition = kPopup;
    definition.flags = c.flags;
    definition.attribute = c.attribute;
    screens.open(definition, 2);
    EXPECT_EQ(screens.currentColour(), c.expected) << int{c.flags};
    EXPECT_EQ(pc.attr(7, 49), c.expected) << int{c.flags};
    screens.closeTop();
  }
}

TEST_F(ScreenTest, KeepContentsLeavesTheCellsUnderTheWindow) {
  const Cells start = snapshot();
  ScreenDefinition definition = kPopup;
  definition.flags = kWindowKeepContents;
  screens.open(definition, 1);
  // Row 7, column 49 lies inside the window but away from its text, so both character and
  // attribute must be those from before. Its index is 6 * 80 + 48 = 528.
  EXPECT_EQ(cell(7, 49), start[6 * 80 + 48]);
  EXPECT_EQ(pc.text(5, 31, 5), "Popup");
}

// Occurrence k of a grouped element stands at row + (k mod down) * rowStep and column +
// (k div down) * columnStep, and takes the map's attribute at its own first cell.
constexpr std::array<Element, 4> kGridElements{
    repeatGroup(2, 2, 2, 3, 3, 8),
    paintArea(5, 10, 0x4E, 1, 1),  // the first cell of occurrence 3 only
    text(2, 2, "AB", 1),
    displayField(3, 2, 4, 1),
};
constexpr ScreenDefinition kGrid{.attribute = 0x07,
                                 .height = 10,
                                 .width = 30,
                                 .topRow = 3,
                                 .leftColumn = 5,
                                 .helpTopic = "GRID",
                                 .borderColour = std::nullopt,
                                 .elements = kGridElements};

TEST_F(ScreenTest, RepeatGroupPlacesEveryOccurrence) {
  screens.open(kGrid, 1);
  int drawn = 0;
  for (int k = 0; k < 6; ++k) {
    // Occurrences run down first and then across. Occurrence 3 stands at row 3 + 2 - 1 + 3 = 7 and
    // column 5 + 2 - 1 + 8 = 14.
    const int row = 3 + 2 - 1 + (k % 2) * 3;
    const int column = 5 + 2 - 1 + (k / 2) * 8;
    EXPECT_EQ(pc.text(row, column, 2), "AB") << "occurrence " << k;
    // The painted area is a single cell, at display row 7, column 14. The "B" beside it takes the
    // same 0x4E because an occurrence uses the attribute of its first cell throughout.
    const std::uint8_t attr = k == 3 ? 0x4E : 0x07;
    EXPECT_EQ(pc.attr(row, column), attr) << "occurrence " << k;
    EXPECT_EQ(pc.attr(row, column + 1), attr) << "occurrence " << k;
    drawn += 2;
  }
  // Nothing else drawn: only blanks besides the 12 text cells.
  int letters = 0;
  // The display fields are still empty and count as blanks, so only the six pairs of letters are
  // found.
  for (int row = 3; row <= 12; ++row)
    for (int column = 5; column <= 34; ++column) letters += cell(row, column).ch != ' ';
  EXPECT_EQ(letters, drawn);

  // Occurrences count from 0, so 5 is the last of the six. It stands in the second row of the
  // third column, at display row 8, column 22.
  screens.showText(FieldRef{&kGrid, 4, 5}, "five");
  EXPECT_EQ(pc.text(3 + 3 - 1 + 3, 5 + 2 - 1 + 16, 4), "five");
  // Occurrence 6 would fall at row 5, column 30, still inside the window, so a write that was not
  // refused would be seen there.
  screens.showText(FieldRef{&kGrid, 4, 6}, "none");
  EXPECT_EQ(pc.text(3 + 3 - 1, 5 + 2 - 1 + 24, 4), "    ") << "no occurrence 6";
}

TEST_F(ScreenTest, NoMemoryForTheSaveAreaHaltsBeforeDrawing) {
  const Cells start = snapshot();
  dos.failAllocation(1);
  {
    // While this object lives, a fatal halt throws Halted and does not end the program. The inner
    // block limits that to the call under test.
    const test_support::ThrowingHalt throwingHalt;
    try {
      screens.open(MAINSCREEN, 1);
      // This line is reached only when open returns normally, which would mean the failed
      // allocation went unnoticed.
      ADD_FAILURE() << "no fatal halt";
    } catch (const test_support::Halted& halted) {
      EXPECT_EQ(halted.code, platform::kHaltNoMemory);
    }
  }
  // The save area has to be obtained before anything is drawn or pushed on the stack, so a failure
  // leaves display, stack and help topic as they were.
  EXPECT_TRUE(differingRows(start, snapshot()).empty());
  EXPECT_FALSE(screens.anyOpen());
  EXPECT_EQ(screens.currentHelpTopic(), "        ");
}

TEST(PrepareDisplay, SwitchesOnlyWhenNotIn80ColumnText) {
  struct Case {
    platform::Adapter adapter;
    std::uint8_t mode;
    std::uint8_t modeAfter;
    bool cleared;
    std::uint8_t border;
  };
  // Only the 40-column mode is switched, and only that switch clears the display. The border goes
  // to 0 where the display counts as colour and keeps its 5 in the black and white and monochrome
  // modes.
  const Case kCases[] = {
      {platform::Adapter::Colour, platform::kMode80Colour, platform::kMode80Colour, false, 0},
      {platform::Adapter::Colour, platform::kMode40Colour, platform::kMode80Colour, true, 0},
      {platform::Adapter::Colour, platform::kMode80BlackWhite, platform::kMode80BlackWhite, false,
       5},
      {platform::Adapter::Monochrome, platform::kModeMonochrome, platform::kModeMonochrome, false,
       5},
  };
  for (const Case& c : kCases) {
    platform::testing::FakePc pc;
    platform::testing::FakeDos dos;
    pc.setAdapter(c.adapter);
    pc.setInitialMode(c.mode);
    // Page 1 and border 5 differ from what prepareDisplay sets, so the checks below can tell a
    // real change from a starting value.
    pc.setVisiblePage(1);
    pc.setBorderColour(5);
    // The row is read before the engine exists, so the modes that need no switch can be shown to
    // keep their contents.
    const std::string row1 = pc.rowText(1);
    Screens screens(pc, dos);
    screens.prepareDisplay();
    EXPECT_EQ(pc.videoMode(), c.modeAfter);
    EXPECT_EQ(pc.visiblePage(), 0);
    EXPECT_EQ(pc.rowText(1), c.cleared ? std::string(80, ' ') : row1);
    EXPECT_EQ(pc.borderColour(), c.border) << int{c.mode};
    EXPECT_TRUE(pc.cursorShape().hidden);
  }
}

TEST(EndOfProgram, CursorToTheBottomRowInItsStartingShape) {
  platform::testing::FakePc pc;
  platform::testing::FakeDos dos;
  const platform::CursorShape start{3, 7, false};
  // The shape is set before the engine is created, so that it counts as the starting shape.
  // Preparing the display hides the cursor, and endOfProgram has to bring this shape back.
  pc.setCursorShape(start);
  Screens screens(pc, dos);
  screens.prepareDisplay();
  screens.open(MAINSCREEN, 1);
  screens.closeProcedure(1);
  const int presents = pc.presents();
  screens.endOfProgram();
  EXPECT_EQ(pc.cursorRow(), 25);
  EXPECT_EQ(pc.cursorColumn(), 1);
  EXPECT_EQ(pc.cursorShape(), start);
  // The cursor changes need one more present to become visible, and exactly one is expected.
  EXPECT_EQ(pc.presents(), presents + 1);
}

}  // namespace
}  // namespace screen::testing
