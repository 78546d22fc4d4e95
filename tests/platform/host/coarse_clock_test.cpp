// The coarse clock turns nanoseconds into milliseconds by a multiply and a shift, not a division
// (bench/README.md, "Fourth round", step "coarse clock"). The result must be the exact quotient
// for every nanosecond count a clock reading can hold.
#include "platform/host/coarse_clock.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::wholeMilliseconds;

TEST(CoarseClock, MillisecondsAreTheQuotientAtEveryMillisecondBoundary) {
  for (std::uint64_t millisecond = 0; millisecond < 1000; ++millisecond) {
    const std::uint64_t start = millisecond * 1'000'000;
    ASSERT_EQ(wholeMilliseconds(start), millisecond);
    ASSERT_EQ(wholeMilliseconds(start + 999'999), millisecond);
    if (millisecond > 0) {
      ASSERT_EQ(wholeMilliseconds(start - 1), millisecond - 1);
    }
  }
}

TEST(CoarseClock, MillisecondsAreTheQuotientForRandomNanoseconds) {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<std::uint64_t> nanoseconds(0, 999'999'999);
  for (int i = 0; i < 1'000'000; ++i) {
    const std::uint64_t n = nanoseconds(random);
    ASSERT_EQ(wholeMilliseconds(n), n / 1'000'000) << n;
  }
}

TEST(CoarseClock, ReadingsDoNotGoBack) {
  std::int64_t last = platform::coarseMilliseconds();
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t now = platform::coarseMilliseconds();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
