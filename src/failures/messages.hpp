// The message for each error code: the DOS error numbers, the codes the line files set, and
// the program's internal errors. The messages are shown only in the halt report.
#pragma once

#include <cstdint>
#include <string_view>

namespace failures {

// The DOS error numbers 0 to 18 have a message of their own in the table.
inline constexpr std::uint16_t kDosMessageCount = 19;

// Codes of 1000 and up mean the program found its own state inconsistent.
inline constexpr std::uint16_t kFirstInternalCode = 1000;

// The message for a code; empty for 0 and for codes the program never sets.
std::string_view messageFor(std::uint16_t code);

}  // namespace failures
