// Building a page's cells: see-through cells and their attribute bits, kept attributes, and
// the monochrome mapping with its reverse marks, in both formats.
#include "help/page_cells.hpp"

#include <gtest/gtest.h>

namespace help {
namespace {

Page secondFormat(std::vector<std::uint8_t> chars, std::vector<std::uint8_t> attrs,
                  std::vector<std::uint8_t> flags) {
  Page page;
  page.format = FileFormat::Second;
  page.height = 1;
  page.width = static_cast<int>(chars.size());
  page.blockA = chars;
  page.blockA.insert(page.blockA.end(), attrs.begin(), attrs.end());
  page.blockB = std::move(flags);
  return page;
}

TEST(PageCells, SeeThroughCellsTakeFromBeneath) {
  platform::VideoMemory video;
  for (int c = 1; c <= 8; ++c) video.at(3, 10 + c) = {static_cast<std::uint8_t>('0' + c), 0x12};
  const Page page = secondFormat({'a', ' ', ' ', ' ', ' ', 'x', ' ', ' '},
                                 {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x4E, 0x1F},
                                 {0x00, 0x20, 0x24, 0x28, 0x22, 0x20, 0x60, 0x26});
  const auto cells = buildCells(page, 3, 11, video, false);
  const std::vector<platform::Cell> expected{
      {'a', 0x1F},  // plain
      {'2', 0x12},  // see-through
      {'3', 0x1A},  // bright
      {'4', 0x92},  // blink
      {'5', 0x21},  // reverse
      {'x', 0x12},  // a character of its own over the attribute beneath
      {'7', 0x4E},  // the page's own attribute kept
      {'8', 0x29},  // bright, then reversed keeping the bright bit
  };
  EXPECT_EQ(cells, expected);
}

TEST(PageCells, MonochromeMapsEveryCellAndReversesMarkedOnes) {
  platform::VideoMemory video;
  // 0x12 maps to 0x07; marked for reverse it is reversed to 0x21, mapped to 0x07 and reversed
  // back to 0x70.
  const Page second = secondFormat({'a', 'b', 'c'}, {0x12, 0x12, 0x1F}, {0x00, 0x02, 0x00});
  const auto cells = buildCells(second, 1, 1, video, true);
  EXPECT_EQ(cells[0].attr, 0x07);
  EXPECT_EQ(cells[1].attr, 0x70);
  EXPECT_EQ(cells[2].attr, 0x0F);

  Page first;
  first.format = FileFormat::First;
  first.height = 1;
  first.width = 2;
  first.blockA = {'a', 0x12, 'b', 0x12};
  first.blockB = {0x00, 0x40};
  const auto firstCells = buildCells(first, 1, 1, video, true);
  EXPECT_EQ(firstCells[0], (platform::Cell{'a', 0x07}));
  EXPECT_EQ(firstCells[1], (platform::Cell{'b', 0x70}));
  // In colour nothing is mapped, and the first format has no see-through cells.
  EXPECT_EQ(buildCells(first, 1, 1, video, false)[1], (platform::Cell{'b', 0x12}));
}

}  // namespace
}  // namespace help
