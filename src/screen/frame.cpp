// Drawing the double-line frame of a pop-up window.
#include "screen/frame.hpp"

namespace screen {

// Goes once over the rectangle, both ends included, and picks each cell's character from its
// position; nothing is written when bottom is less than top or right less than left.
void drawFrame(platform::VideoMemory& video, int top, int left, int bottom, int right,
               std::uint8_t attr) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      std::uint8_t ch = ' ';
      const bool edgeRow = r == top || r == bottom;
      const bool edgeColumn = c == left || c == right;
      // Corners are tested first because they lie on an edge row and an edge column at once.
      if (edgeRow && edgeColumn)
        ch = r == top ? (c == left ? kFrameTopLeft : kFrameTopRight)
                      : (c == left ? kFrameBottomLeft : kFrameBottomRight);
      else if (edgeRow)
        ch = kFrameHorizontal;
      else if (edgeColumn)
        ch = kFrameVertical;
      video.at(r, c) = {ch, attr};
    }
  }
}

}  // namespace screen
