// Decoding the two stored blocks of a help page. The file is not trusted, so decoding never
// goes past a limit: the result is nullopt when the stored bytes end too soon or would
// decode to more bytes than the limit.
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
