// Saving the cells a window covers and putting them back: one rectangle of video memory copied
// out to storage that the caller owns (DOS memory for a screen, a vector for a help page, a
// fixed array for a failure window, which must open without memory) and copied back on close.
// Cells outside the display are stored as blanks and never written back.
#pragma once

#include <cstddef>
#include <span>

#include "platform/video_memory.hpp"

namespace screen {

struct CellRectangle {
  int top = 1;
  int left = 1;
  int bottom = 0;
  int right = 0;
  std::size_t cellCount() const {
    return bottom < top || right < left ? 0
                                        : static_cast<std::size_t>(bottom - top + 1) *
                                              static_cast<std::size_t>(right - left + 1);
  }
};

// `into` holds at least area.cellCount() cells; they are filled row by row.
void saveCells(const platform::VideoMemory& video, const CellRectangle& area,
               std::span<platform::Cell> into);
// Puts back what saveCells stored for the same rectangle.
void restoreCells(platform::VideoMemory& video, const CellRectangle& area,
                  std::span<const platform::Cell> from);

}  // namespace screen
