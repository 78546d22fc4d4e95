// The key reader of the failure windows. It reads the keyboard itself, not through the
// screen engine's key reader, because these windows treat Ctrl-Break their own way (the stop
// window ends on a second one, the critical-error prompt holds it back) and never blank the
// display.
#pragma once

#include <optional>

#include "platform/pc.hpp"

namespace failures {

// Shows the display and waits for a key that has a code. Returns nullopt when a Ctrl-Break
// came first, and clears the Ctrl-Break flag.
std::optional<int> readWindowKey(platform::Pc& pc);

}  // namespace failures
