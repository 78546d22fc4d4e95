// Choosing the PC for this run: the terminal when there is one, else the headless PC.
#include "platform/host/host_pc.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/host/headless_pc.hpp"
#include "platform/host/terminal_pc.hpp"

namespace platform {
namespace {

// If the process was started with a standard descriptor closed, the next file opened (the
// wake-up pipe, the capture) would get its number, and output meant for the console, such as
// the end message, would go into that file. So each closed one is opened on /dev/null first.
void keepStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

std::unique_ptr<Pc> makeHostPc(const HostPcOptions& options) {
  keepStandardDescriptors();
  const char* term = std::getenv("TERM");
  const bool terminal = !options.headless && isatty(STDIN_FILENO) == 1 &&
                        isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' &&
                        std::string_view(term) != "dumb";
  if (terminal) {
    // NO_COLOR (no-color.org) asks every program for output without colour; a display asked
    // for on the command line wins over it.
    HostPcOptions chosen = options;
    const char* noColour = std::getenv("NO_COLOR");
    if (chosen.display == HostPcOptions::Display::Auto && noColour != nullptr && *noColour != '\0')
      chosen.display = HostPcOptions::Display::Monochrome;
    if (std::unique_ptr<Pc> pc = makeTerminalPc(chosen)) return pc;
  }
  return std::make_unique<HeadlessPc>();
}

}  // namespace platform
