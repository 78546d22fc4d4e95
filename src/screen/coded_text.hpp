// Run-length coded screen texts: 0xFF c n stands for n copies of c, every other byte for
// itself. A 0x00 in the expanded text is a transparent cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

inline constexpr std::uint8_t kRunLengthMark = 0xFF;
inline constexpr std::uint8_t kTransparent = 0x00;

std::string expandRunLength(std::string_view stored);

}  // namespace screen
