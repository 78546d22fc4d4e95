// Copying the cells of a rectangle of video memory out, and back again.
#include "screen/saved_cells.hpp"

namespace screen {

void saveCells(const platform::VideoMemory& video, const CellRectangle& area,
               std::span<platform::Cell> into) {
  std::size_t i = 0;
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c, ++i)
      into[i] = platform::VideoMemory::contains(r, c) ? video.at(r, c) : platform::Cell{};
}

void restoreCells(platform::VideoMemory& video, const CellRectangle& area,
                  std::span<const platform::Cell> from) {
  std::size_t i = 0;
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c, ++i)
      if (platform::VideoMemory::contains(r, c)) video.at(r, c) = from[i];
}

}  // namespace screen
