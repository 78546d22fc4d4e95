// The PC on a terminal, through ncurses: video memory rendered in colour with the PC's
// characters, the keyboard decoded into PC key events, the bell as the speaker.
#pragma once

#include <memory>

#include "platform/host/host_pc.hpp"
#include "platform/pc.hpp"

namespace platform {

// Null when the terminal cannot be used (no terminfo entry, no cursor addressing).
// Standard input and output must be the terminal.
std::unique_ptr<Pc> makeTerminalPc(const HostPcOptions& options);

}  // namespace platform
