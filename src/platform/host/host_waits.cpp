// The host layer's waits, each ended at once by a signal that ends the run.
#include "platform/host/host_waits.hpp"

#include <poll.h>

#include <array>

#include "platform/host/host_signals.hpp"

namespace platform::host {

// Each signal handler writes a byte to the wake-up pipe, so even a signal that came just
// before poll() ends the wait at once. If the pipe could not be made, the wait wakes every
// 100 ms to look for a signal.
void waitUntilReady(int descriptor, short events) {
  const int wakeup = wakeupDescriptor();
  std::array<pollfd, 2> ready{{{descriptor, events, 0}, {wakeup, POLLIN, 0}}};
  const nfds_t count = wakeup >= 0 ? 2 : 1;
  if (::poll(ready.data(), count, wakeup >= 0 ? -1 : 100) > 0 && count == 2 &&
      ready[1].revents != 0)
    drainWakeups();
  endIfSignalled();
}

bool readableNow(int descriptor) {
  pollfd ready{descriptor, POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0;
}

void pauseBriefly() {
  pollfd wake{wakeupDescriptor(), POLLIN, 0};
  if (::poll(&wake, wake.fd >= 0 ? 1 : 0, 50) > 0) drainWakeups();
  endIfSignalled();
}

}  // namespace platform::host
