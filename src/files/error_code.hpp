// The run-wide error code of the line files: 0 for success, a DOS error number, or one of the
// codes that the line files set themselves.
#pragma once

#include <cstdint>

namespace files {

using ErrorCode = std::uint16_t;

inline constexpr ErrorCode kInvalidName = 13;
inline constexpr ErrorCode kRecordNotAvailable = 33;
inline constexpr ErrorCode kEndOfFile = 34;
inline constexpr ErrorCode kFileAlreadyOpen = 51;

}  // namespace files
