// Building the display cells of a help page from its decoded blocks.
#include "help/page_cells.hpp"

#include "screen/monochrome.hpp"

namespace help {

namespace {

// Same bit as kKeepAttr; the page's format decides which meaning holds.
constexpr std::uint8_t kFirstMonoReverse = 0x40;
constexpr std::uint8_t kReverse = 0x02;
constexpr std::uint8_t kBright = 0x04;
constexpr std::uint8_t kBlink = 0x08;
constexpr std::uint8_t kSeeThrough = 0x20;
constexpr std::uint8_t kKeepAttr = 0x40;

}  // namespace

// Swapping twice restores the value: 0x1F becomes 0x79, then 0x1F again.
std::uint8_t reverseAttribute(std::uint8_t attr) {
  return static_cast<std::uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

std::vector<platform::Cell> buildCells(const Page& page, int top, int left,
                                       const platform::VideoMemory& video, bool monochrome) {
  const auto cells = static_cast<std::size_t>(page.height) * static_cast<std::size_t>(page.width);
  std::vector<platform::Cell> out;
  out.reserve(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    // With width 40 and top left (5, 10), cell 85 lands at row 7, column 15.
    const int row = top + static_cast<int>(i) / page.width;
    const int column = left + static_cast<int>(i) % page.width;
    const std::uint8_t flags = page.blockB[i];
    platform::Cell cell;
    bool monoReverse = false;
    if (page.format == FileFormat::First) {
      // Character and attribute alternate here; the other format stores all characters, then all
      // attributes.
      cell = {page.blockA[2 * i], page.blockA[2 * i + 1]};
      monoReverse = (flags & kFirstMonoReverse) != 0;
    } else {
      cell = {page.blockA[i], page.blockA[cells + i]};
      monoReverse = (flags & kReverse) != 0;
      // A cell off the display has nothing to borrow, so it keeps its own character and attribute.
      if ((flags & kSeeThrough) != 0 && platform::VideoMemory::contains(row, column)) {
        const platform::Cell beneath = video.at(row, column);
        if (cell.ch == ' ') cell.ch = beneath.ch;
        // Without this flag the attribute beneath replaces the page's own, and bright, blink and
        // reverse then act on it.
        if ((flags & kKeepAttr) == 0) {
          cell.attr = beneath.attr;
          if ((flags & kBright) != 0) cell.attr |= 0x08;
          if ((flags & kBlink) != 0) cell.attr |= 0x80;
          if ((flags & kReverse) != 0) cell.attr = reverseAttribute(cell.attr);
        }
      }
    }
    // Comes last so that borrowed attributes are mapped too. A reversed cell is swapped back for
    // the mapping and swapped again afterwards, so it still shows reversed.
    if (monochrome)
      cell.attr = monoReverse
                      ? reverseAttribute(screen::monochromeAttribute(reverseAttribute(cell.attr)))
                      : screen::monochromeAttribute(cell.attr);
    out.push_back(cell);
  }
  return out;
}

}  // namespace help
