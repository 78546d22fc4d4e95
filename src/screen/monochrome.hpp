// The attribute mapping for a monochrome display (a monochrome adapter, or a colour adapter
// in black-and-white text mode): every attribute is mapped before it is written.
#pragma once

#include <cstdint>

namespace screen {

std::uint8_t monochromeAttribute(std::uint8_t attr);

}  // namespace screen
