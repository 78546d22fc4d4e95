// Decoding the two stored blocks of a help page, never past a limit: nullopt when the stored
// bytes are cut short or decode to more than the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "help/help_page.hpp"

namespace help {

std::optional<std::vector<std::uint8_t>> decodeBlock(FileFormat format,
                                                     std::span<const std::uint8_t> stored,
                                                     std::size_t limit);

}  // namespace help
