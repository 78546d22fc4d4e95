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

// A standard descriptor that the process was started without would go to the next file
// opened (the wake-up pipe, the capture), and output meant for the console, the end message,
// would be written into that file. /dev/null takes the place of each one that is closed.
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
  const bool terminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
                        term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
  if (terminal)
    if (std::unique_ptr<Pc> pc = makeTerminalPc(options)) return pc;
  return std::make_unique<HeadlessPc>();
}

}  // namespace platform
