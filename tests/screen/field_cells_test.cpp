// Writing a field cell by cell: every text length and every place of a transparent byte must
// give the same cells as writing each byte in turn, and a field running past the right edge of
// its window stops at the edge.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "screen/coded_text.hpp"
#include "screen/main_screen.hpp"
#include "screen_fixture.hpp"

namespace screen::testing {
namespace {

class FieldCellsTest : public ScreenTest {
 protected:
  void SetUp() override { screens.open(MAINSCREEN, 1); }
};

TEST_F(FieldCellsTest, EveryLengthAndTransparentPlaceGivesTheCellsOfAByteByByteWrite) {
  // LINEFIELD: row 20, columns 3 to 78, attribute 0x1E.
  constexpr int kRow = 20;
  constexpr int kColumn = 3;
  constexpr int kLength = 76;
  std::uint64_t state = 99;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text(next() % 90, ' ');
    for (char& c : text) c = static_cast<char>(1 + next() % 255);
    if (round % 3 == 0 && !text.empty()) text[next() % text.size()] = '\0';
    if (round % 7 == 0)
      for (char& c : text)
        if (next() % 4 == 0) c = '\0';

    // A different attribute under every cell shows that a transparent byte keeps it.
    for (int i = 0; i < kLength; ++i)
      pc.video().at(kRow, kColumn + i) = {static_cast<std::uint8_t>('a' + i % 26),
                                          static_cast<std::uint8_t>(i)};
    Cells expected = snapshot();
    for (int i = 0; i < kLength; ++i) {
      const auto byte = i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i])
                                                          : std::uint8_t{' '};
      if (byte != kTransparent)
        expected[(kRow - 1) * platform::kColumns + kColumn - 1 + i] = {byte, 0x1E};
    }
    screens.showText(LINEFIELD, text);
    ASSERT_EQ(snapshot(), expected) << "round " << round << ", length " << text.size();
  }
}

TEST(FieldAtWindowEdge, StopsAtTheRightEdgeOfTheWindow) {
  platform::testing::FakePc pc;
  platform::testing::FakeDos dos;
  Screens screens(pc, dos);
  // A 12-column field starting in the 8th of 10 columns: only 3 cells are inside.
  static constexpr std::array<Element, 2> kElements{displayField(1, 8, 12), displayField(2, 12, 4)};
  static constexpr ScreenDefinition kScreen{.attribute = 0x2A,
                                            .height = 3,
                                            .width = 10,
                                            .topRow = 5,
                                            .leftColumn = 10,
                                            .helpTopic = "",
                                            .borderColour = std::nullopt,
                                            .elements = kElements};
  screens.open(kScreen, 1);
  const Cells opened = pc.video().cells();
  screens.showText(FieldRef{&kScreen, 1}, "ABCDEFGHIJKL");
  EXPECT_EQ(pc.text(5, 17, 3), "ABC");
  for (int column = 20; column <= 30; ++column)
    EXPECT_EQ(pc.video().at(5, column), opened[4 * platform::kColumns + column - 1]) << column;

  // A field that starts right of the window shows nothing at all.
  screens.showText(FieldRef{&kScreen, 2}, "WXYZ");
  EXPECT_TRUE(differingRows(opened, pc.video().cells()) == std::vector<int>{5});
}

}  // namespace
}  // namespace screen::testing
