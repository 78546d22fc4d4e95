// Code page 437, the PC's character set: turns the UTF-8 of a help source into display bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace helpc {

// The CP437 byte that shows the code point, or nullopt when the set has no such character.
std::optional<std::uint8_t> cp437FromCodePoint(char32_t codePoint);

// Takes one UTF-8 character off the front of text; nullopt when the bytes are not UTF-8.
std::optional<char32_t> takeUtf8(std::string_view& text);

}  // namespace helpc
