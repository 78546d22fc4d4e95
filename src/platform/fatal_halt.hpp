// The fatal halt, for a run that cannot get memory it needs (code 8). No layer raises any
// other halt, but the report can still name any code, because its message table has them
// all. Lower layers call fatalHalt(); the failures layer installs the handler that shows the
// halt window and ends the program.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

inline constexpr std::uint16_t kHaltNoMemory = 8;

using FatalHaltHandler = std::function<void(std::uint16_t code)>;
FatalHaltHandler setFatalHaltHandler(FatalHaltHandler handler);  // gives back the previous one

// Runs the installed handler, which must not return. Without one (or if it returns), writes a
// line to standard error and ends the process with status 255.
[[noreturn]] void fatalHalt(std::uint16_t code);

}  // namespace platform
