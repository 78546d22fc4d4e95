// The framed box the pop-up windows are drawn as: a code page 437 double-line frame around
// blank cells, all in one attribute, written straight into video memory.
#pragma once

#include <cstdint>

#include "platform/video_memory.hpp"

namespace screen {

inline constexpr std::uint8_t kFrameTopLeft = 0xC9;
inline constexpr std::uint8_t kFrameTopRight = 0xBB;
inline constexpr std::uint8_t kFrameBottomLeft = 0xC8;
inline constexpr std::uint8_t kFrameBottomRight = 0xBC;
inline constexpr std::uint8_t kFrameHorizontal = 0xCD;
inline constexpr std::uint8_t kFrameVertical = 0xBA;

// Draws the frame on the rectangle's edge rows and columns and blanks every cell inside.
// The rectangle must lie on the display.
void drawFrame(platform::VideoMemory& video, int top, int left, int bottom, int right,
               std::uint8_t attr);

}  // namespace screen
