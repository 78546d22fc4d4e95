// The host's coarse monotonic clock, in milliseconds. Code that runs for every line or row
// reads it: the age of a write-behind buffer and the pace of the display's frames. Unlike the
// fine clock, it needs no read of the processor's time counter; bench/README.md, "Terminal",
// tells what the fine clock cost the refresh after every row. Its grain of a few milliseconds
// is fine for both uses.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform {

// The whole milliseconds in `nanoseconds` (below 10^9), by a multiply and a shift. The result
// is exact for every such value. kScale is 2^50 / 10^6 rounded up: 10^6 * kScale is
// 2^50 + 157376. So the product is too large by nanoseconds * 157376 / 10^6, which is less
// than one nanosecond's worth (2^50 / 10^6) as long as nanoseconds * 157376 < 2^50, and that
// holds below 10^9. An excess under one nanosecond can never reach the next millisecond.
// Written out rather than as `/ 1000000`, for which GCC emitted a division instruction in the
// line append (bench/README.md, "Fourth round", step "coarse clock").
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
