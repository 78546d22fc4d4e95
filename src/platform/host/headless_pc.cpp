// The PC without a terminal: nothing shows, no keys come, and waits end at once.
#include "platform/host/headless_pc.hpp"

#include "platform/host/host_signals.hpp"

namespace platform {

// With no terminal, drawing calls, key polls and idle serve mainly as the points where
// host::endIfSignalled is called, while ticks reads only the clock.
std::uint32_t ticksBetween(std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to) {
  const auto elapsed = std::chrono::duration<double>(to - from).count();
  // Fractions are cut off, so one second gives 18 ticks. Going through long long makes a large
  // count wrap at 32 bits, where a direct conversion from double would be undefined.
  return static_cast<std::uint32_t>(static_cast<long long>(elapsed * kTicksPerSecond));
}

HeadlessPc::HeadlessPc() : start_(std::chrono::steady_clock::now()) {
  host::installSignalHandlers();
  host::setInterruptEndsRun(true);
  video_.fill(Cell{' ', 0x07});
}

HeadlessPc::~HeadlessPc() {
  // Takes back only the constructor's interrupt setting.
  host::setInterruptEndsRun(false);
}

void HeadlessPc::setVideoMode(std::uint8_t mode) {
  mode_ = mode;
  video_.fill(Cell{' ', 0x07});
}

void HeadlessPc::refresh() {
  host::endIfSignalled();
}
void HeadlessPc::present() {
  host::endIfSignalled();
}

bool HeadlessPc::keyWaiting() {
  host::endIfSignalled();
  return false;
}

std::uint32_t HeadlessPc::ticks() {
  return ticksBetween(start_, std::chrono::steady_clock::now());
}

void HeadlessPc::idle(std::uint32_t) {
  host::endIfSignalled();
  host::drainWakeups();
}

}  // namespace platform
