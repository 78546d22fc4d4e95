// Writing into display fields: padding, cutting, transparent cells, and the writes that are
// ignored because the field's screen is not the one on top.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/main_screen.hpp"
#include "screen_fixture.hpp"

namespace screen::testing {
namespace {

// MAINSCREEN is opened afresh for each test, so text shown by one test cannot leak into the next.
class FieldDisplayTest : public ScreenTest {
 protected:
  void SetUp() override { screens.open(MAINSCREEN, 1); }
};

// The 100 x's overfill even the longest field, 76 cells; the short "D." written next must then
// blank out what they left. For INFIELD, x's fill columns 28 to 49 and column 50 must not change.
TEST_F(FieldDisplayTest, PadsOrCutsToTheFieldInTheFieldColour) {
  struct Case {
    FieldRef field;
    int row;
    int column;
    int length;
  };
  const std::string longName(60, 'N');
  for (const Case& c :
       {Case{INFIELD, 15, 28, 22}, Case{OUTFIELD, 16, 28, 22}, Case{LINEFIELD, 20, 3, 76}}) {
    // Taken before the first write, so that a write one cell too long shows up in the character or
    // the attribute.
    const platform::Cell after = cell(c.row, c.column + c.length);
    screens.showText(c.field, std::string(100, 'x'));
    EXPECT_EQ(pc.text(c.row, c.column, c.length), std::string(c.length, 'x'));
    EXPECT_EQ(cell(c.row, c.column + c.length), after) << "cell after the field untouched";

    screens.showText(c.field, "D.");
    EXPECT_EQ(pc.text(c.row, c.column, c.length), "D." + std::string(c.length - 2, ' '));
    for (int i = 0; i < c.length; ++i) EXPECT_EQ(pc.attr(c.row, c.column + i), 0x1E);
    // The cell to the left keeps 0x1F, so the field colour 0x1E starts exactly at the field's
    // first column.
    EXPECT_EQ(cell(c.row, c.column - 1).attr, 0x1F);
  }
}

TEST_F(FieldDisplayTest, ShowsTheFirst22CharactersOfALongName) {
  const std::string name = "C:\\QUOTES\\SAVED\\NINETEEN\\CAPTURES\\DJNR-MONDAY-MORNING.PRN";
  screens.showText(INFIELD, name);
  EXPECT_EQ(pc.text(15, 28, 22), name.substr(0, 22));
  EXPECT_EQ(pc.text(15, 50, 5), "     ");
}

// The length 6 is given because the literal holds a NUL. Over "AAPLXYZ", M, S, F and T replace
// columns 3 to 6, the NUL keeps the X in column 7, Z replaces the Y in column 8, and padding
// clears the old Z in column 9.
TEST_F(FieldDisplayTest, ZeroByteLeavesThatCellAsItWas) {
  screens.showText(LINEFIELD, "AAPLXYZ");
  screens.showText(LINEFIELD, std::string("MSFT\0Z", 6));
  EXPECT_EQ(pc.text(20, 3, 8), "MSFTXZ  ");
  EXPECT_EQ(cell(20, 7).attr, 0x1E);

  // A transparent cell keeps its attribute too, even one that is not the field's.
  pc.video().at(20, 5).attr = 0x4F;
  // Three zero bytes keep M, S and F, but padding still starts after them, so the T in column 6
  // turns blank.
  screens.showText(LINEFIELD, std::string("\0\0\0", 3));
  EXPECT_EQ(cell(20, 5).attr, 0x4F);
  EXPECT_EQ(pc.text(20, 3, 4), "MSF ");
}

// A field belongs to the definition its reference points to, not to one with equal contents: a
// copy with the same elements does not accept INFIELD or LINEFIELD.
TEST_F(FieldDisplayTest, IgnoresAFieldWhoseScreenIsNotOnTop) {
  // The same layout higher up, as another screen: MAINSCREEN's fields are not its fields.
  ScreenDefinition copy = MAINSCREEN;
  copy.topRow = 1;
  screens.showText(INFIELD, "first");
  screens.open(copy, 2);
  const Cells withCopy = snapshot();
  screens.showText(INFIELD, "second");
  screens.showText(LINEFIELD, "second");
  EXPECT_TRUE(differingRows(withCopy, snapshot()).empty());

  screens.showText(FieldRef{&copy, 20}, "copy");
  EXPECT_EQ(pc.text(4, 28, 4), "copy");

  // Closing the copy brings back "first", so the ignored "second" was dropped and not held for
  // later. After that MAINSCREEN is on top again and takes writes.
  screens.closeTop();
  EXPECT_EQ(pc.text(15, 28, 5), "first");
  screens.showText(INFIELD, "third");
  EXPECT_EQ(pc.text(15, 28, 5), "third");
}

TEST_F(FieldDisplayTest, IgnoresEverythingWithNoScreenOpen) {
  screens.closeTop();
  const Cells closed = snapshot();
  screens.showText(INFIELD, "nothing");
  screens.redisplayBoundFields();
  EXPECT_TRUE(differingRows(closed, snapshot()).empty());
}

// Text put there by showText has to survive a redisplay, which must neither blank it nor replace
// it.
TEST_F(FieldDisplayTest, RedisplayOnMainScreenChangesNothing) {
  screens.showText(LINEFIELD, "IBM 101");
  const Cells shown = snapshot();
  screens.redisplayBoundFields();
  EXPECT_TRUE(differingRows(shown, snapshot()).empty());
}

// The view points into a string literal, so it stays valid after the return.
std::string_view boundValue() {
  return "bound text";
}

TEST(BoundFields, RedisplayShowsTheVariableAndSkipsZeroLengthFields) {
  platform::testing::FakePc pc;
  platform::testing::FakeDos dos;
  Screens screens(pc, dos);
  // Static storage is required here: the constexpr screen definition refers to this array, and the
  // address of an automatic one is no constant expression. Element 2 has a variable but no length,
  // element 3 a length but no variable.
  static constexpr std::array<Element, 3> kElements{displayField(1, 1, 12, kNoGroup, &boundValue),
                                                    displayField(2, 1, 0, kNoGroup, &boundValue),
                                                    displayField(3, 1, 5)};
  static constexpr ScreenDefinition kScreen{.attribute = 0x2A,
                                            .height = 3,
                                            .width = 20,
                                            .topRow = 5,
                                            .leftColumn = 10,
                                            .helpTopic = "",
                                            .borderColour = std::nullopt,
                                            .elements = kElements};
  screens.open(kScreen, 1);
  const Cells opened = pc.video().cells();
  screens.redisplayBoundFields();
  // Window row 1, column 1 is screen row 5, column 10. The 10 characters of the value are padded
  // to the field's 12.
  EXPECT_EQ(pc.text(5, 10, 12), "bound text  ");
  EXPECT_EQ(pc.attr(5, 10), 0x2A);
  EXPECT_EQ(differingRows(opened, pc.video().cells()), std::vector<int>{5});

  // Element numbers count from 1, so 2 is the zero-length field and 99 lies past the table. Both
  // writes must be ignored, leaving row 5 as the one row that differs from the freshly opened
  // screen.
  screens.showText(FieldRef{&kScreen, 2}, "zero");
  screens.showText(FieldRef{&kScreen, 99}, "no such element");
  EXPECT_EQ(differingRows(opened, pc.video().cells()), std::vector<int>{5});
}

}  // namespace
}  // namespace screen::testing
