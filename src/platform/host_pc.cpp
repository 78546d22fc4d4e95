/*
 * Picks the PC the program runs on: the terminal one when standard input and output are both
 * terminals and TERM is set, not empty and not "dumb".
 */
#include "platform/host_pc.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/headless_pc.hpp"
#include "platform/terminal_pc.hpp"

namespace platform {

std::unique_ptr<Pc> makeHostPc(const HostPcOptions& options) {
  const char* term = std::getenv("TERM");
  const bool terminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
                        term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
  if (terminal)
    if (std::unique_ptr<Pc> pc = makeTerminalPc(options)) return pc;
  // Also reached when makeTerminalPc gives null, so the caller still gets a PC.
  return std::make_unique<HeadlessPc>();
}

}  // namespace platform
