// The host's coarse monotonic clock in milliseconds: read without asking the processor's time
// counter, so that code run for every line or row can look at it for next to nothing. Its few
// milliseconds of grain are fine for the age of a write buffer or the pace of frames.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform {

inline std::int64_t coarseMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  // Unsigned: the compiler turns the division into a multiply (a signed one it may not).
  const auto wholeMilliseconds = static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<std::int64_t>(now.tv_sec) * 1000 +
         static_cast<std::int64_t>(wholeMilliseconds);
}

}  // namespace platform
