// The codes the line files set in the run-wide error code themselves, beside the DOS error
// numbers of dos.hpp. The line files set them, the message table names them, and the run report
// tells them, so they live below all three.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::uint16_t kInvalidName = 13;  // the same number as DOS's "INVALID DATA"
inline constexpr std::uint16_t kRecordNotAvailable = 33;
inline constexpr std::uint16_t kEndOfFile = 34;
inline constexpr std::uint16_t kFileAlreadyOpen = 51;

}  // namespace platform
