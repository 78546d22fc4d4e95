// Writes a parsed help source as a binary help file in either of its two formats.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "help_source.hpp"

namespace helpc {

enum class Format : std::uint8_t { First = 1, Second = 2 };

inline constexpr std::uint16_t kMagicFirst = 0x49DE;
inline constexpr std::uint16_t kMagicSecond = 0x49E0;

struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole file: header, one record per page in source order, and the index sorted by name.
// Throws WriteError when a page cannot be coded in the format (see-through cells in the first
// format, a block longer than a reader accepts).
std::vector<std::uint8_t> writeHelpFile(const Source& source, Format format);

// Block coding, exposed for tests and for hand-made files.
std::vector<std::uint8_t> codeFirst(std::span<const std::uint8_t> block);
std::vector<std::uint8_t> codeSecond(std::span<const std::uint8_t> block);

}  // namespace helpc
