// The run-wide error code of the line files: 0 for success, a DOS error number, or one of the
// codes that the line files set themselves.
#pragma once

#include <cstdint>

#include "platform/line_file_codes.hpp"

namespace files {

using ErrorCode = std::uint16_t;

using platform::kEndOfFile;
using platform::kFileAlreadyOpen;
using platform::kInvalidName;
using platform::kRecordNotAvailable;

}  // namespace files
