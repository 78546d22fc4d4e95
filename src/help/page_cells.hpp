// Turns a decoded help page into the display cells it shows at its place. A see-through cell
// takes from the display what lies beneath it, and on a monochrome display every attribute
// is mapped to one it can show.
#pragma once

#include <cstdint>
#include <vector>

#include "help/help_page.hpp"
#include "platform/video_memory.hpp"

namespace help {

// Foreground and background swapped; bright and blink kept.
std::uint8_t reverseAttribute(std::uint8_t attr);

// height x width cells, row by row, for the page with its top left cell at (top, left).
std::vector<platform::Cell> buildCells(const Page& page, int top, int left,
                                       const platform::VideoMemory& video, bool monochrome);

}  // namespace help
