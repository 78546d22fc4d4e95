// The host layer's waits: each gives way to a signal that ends the run, through the wake-up
// pipe of host_signals.hpp, so that no wait can outlast SIGTERM, SIGHUP or (without a
// terminal) SIGINT.
#pragma once

namespace platform::host {

// Waits until `descriptor` is ready for `events` (poll's POLLIN, POLLOUT), or a signal comes;
// a signal that ends the run ends it here. The caller looks again.
void waitUntilReady(int descriptor, short events);
// Whether a read of `descriptor` would not wait: bytes, the end, or an error are there.
bool readableNow(int descriptor);
// A short wait for something that poll cannot watch for (a reader opening a FIFO).
void pauseBriefly();

}  // namespace platform::host
