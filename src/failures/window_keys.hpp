// The key reader of the failure windows. It reads the keyboard itself rather than through the
// screen's key reader, because these windows treat Ctrl-Break their own way (the stop window
// ends on a second one, the critical-error prompt holds it back) and never blank the display.
#pragma once

#include <optional>

#include "platform/pc.hpp"

namespace failures {

// Shows the display and waits for a key that has a code. nullopt when a Ctrl-Break came first;
// the break is taken off the flag.
std::optional<int> readWindowKey(platform::Pc& pc);

}  // namespace failures
