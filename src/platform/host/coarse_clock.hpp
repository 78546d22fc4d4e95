// The host's coarse monotonic clock in milliseconds: read without asking the processor's time
// counter, so that code run for every line or row can look at it for next to nothing. Its few
// milliseconds of grain are fine for the age of a write buffer or the pace of frames.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform {

// The whole milliseconds in `nanoseconds` (below 10^9), by a multiply and a shift. Exact for
// every such value: 10^6 times the multiplier passes 2^50 by 157376, and that times 10^9 stays
// below 2^50. Written out rather than as `/ 1000000`, which measured slower in the line append
// (bench/README.md, fourth round, "coarse clock").
constexpr std::uint64_t wholeMilliseconds(std::uint64_t nanoseconds) {
  constexpr std::uint64_t kScale = 1'125'899'907;  // 2^50 / 10^6, rounded up
  return nanoseconds * kScale >> 50;
}

inline std::int64_t coarseMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 +
         static_cast<std::int64_t>(wholeMilliseconds(static_cast<std::uint64_t>(now.tv_nsec)));
}

}  // namespace platform
