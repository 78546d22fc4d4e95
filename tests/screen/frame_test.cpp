// The framed box: border characters on the edges, blanks inside, and nothing drawn outside.
#include "screen/frame.hpp"

#include <gtest/gtest.h>

#include <string>

namespace screen {
namespace {

// Both ends are included, so reading one column beyond the box on each side shows its neighbours
// too. The cast keeps the raw byte, so expected strings can be written as code page 437 escapes.
std::string rowText(const platform::VideoMemory& video, int row, int left, int right) {
  std::string text;
  for (int c = left; c <= right; ++c) text.push_back(static_cast<char>(video.at(row, c).ch));
  return text;
}

TEST(Frame, DrawsTheDoubleLineBorderAroundBlanksOnlyInsideTheRectangle) {
  platform::VideoMemory video;
  // Every cell starts as 'x' in 0x07, so a stray write shows up as a changed character or a
  // changed attribute.
  video.fill({'x', 0x07});
  drawFrame(video, 2, 3, 5, 7, 0x4F);

  EXPECT_EQ(rowText(video, 2, 2, 8), "x\xC9\xCD\xCD\xCD\xBBx");
  EXPECT_EQ(rowText(video, 3, 2, 8), "x\xBA   \xBAx");
  EXPECT_EQ(rowText(video, 4, 2, 8), "x\xBA   \xBAx");
  EXPECT_EQ(rowText(video, 5, 2, 8), "x\xC8\xCD\xCD\xCD\xBCx");
  EXPECT_EQ(rowText(video, 1, 2, 8), std::string(7, 'x'));
  EXPECT_EQ(rowText(video, 6, 2, 8), std::string(7, 'x'));
  for (int r = 1; r <= 6; ++r)
    for (int c = 2; c <= 8; ++c) {
      const bool inside = r >= 2 && r <= 5 && c >= 3 && c <= 7;
      EXPECT_EQ(video.at(r, c).attr, inside ? 0x4F : 0x07) << r << "," << c;
    }
}

// Rows 1 and 2 are the top and bottom edges, so no row is left for side bars or blanks.
TEST(Frame, ATwoRowBoxIsAllBorder) {
  platform::VideoMemory video;
  drawFrame(video, 1, 1, 2, 3, 0x70);
  EXPECT_EQ(rowText(video, 1, 1, 3), "\xC9\xCD\xBB");
  EXPECT_EQ(rowText(video, 2, 1, 3), "\xC8\xCD\xBC");
}

}  // namespace
}  // namespace screen
