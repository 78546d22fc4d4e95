// The PC used without a terminal: video memory but no keyboard, its clock, and the signals
// that end the run.
#include "platform/host/headless_pc.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/ctrl_break.hpp"
#include "platform/process_end.hpp"
#include "support/unwinding_ends.hpp"

namespace platform {
namespace {

TEST(HeadlessPc, HasVideoMemoryButNoKeyboard) {
  HeadlessPc pc;
  EXPECT_FALSE(pc.interactive());
  EXPECT_EQ(pc.adapter(), Adapter::Colour);
  EXPECT_EQ(pc.videoMode(), kMode80Colour);
  EXPECT_EQ(pc.video().at(1, 1), (Cell{' ', 0x07}));
  pc.video().at(12, 40) = Cell{0xC9, 0x1F};
  pc.refresh();
  pc.present();
  EXPECT_EQ(pc.video().at(12, 40), (Cell{0xC9, 0x1F}));
  pc.idle(1000000);  // a wait ends at once, or this test would never finish
  EXPECT_FALSE(pc.keyWaiting());
  pc.setVideoMode(kMode80Colour);
  EXPECT_EQ(pc.video().at(12, 40), (Cell{' ', 0x07}));
}

TEST(HeadlessPc, ClockStartsNearZero) {
  HeadlessPc pc;
  const std::uint32_t first = pc.ticks();
  EXPECT_LT(first, 18u);
  EXPECT_GE(pc.ticks(), first);
}

TEST(HeadlessPc, TicksFromTheMonotonicClock) {
  const auto start = std::chrono::steady_clock::time_point{};
  EXPECT_EQ(ticksBetween(start, start + std::chrono::seconds(10)), 182u);
  EXPECT_EQ(ticksBetween(start, start + std::chrono::milliseconds(54)), 0u);
  EXPECT_EQ(ticksBetween(start, start + std::chrono::milliseconds(55)), 1u);
  EXPECT_EQ(ticksBetween(start, start + std::chrono::hours(1)), 65520u);
}

// SIGTERM and SIGINT end the run at the next wait, through the end handling, with status
// 128 + the signal.
TEST(HeadlessPc, EndingSignalsEndThroughTheEndHandlingAtTheNextWait) {
  for (const int signo : {SIGTERM, SIGINT}) {
    HeadlessPc pc;
    takeBreak();
    bool handlerRan = false;
    addEndHandler([&handlerRan] { handlerRan = true; });
    int status = -1;
    {
      const test_support::ThrowingExit throwingExit;
      std::raise(signo);
      EXPECT_FALSE(handlerRan) << signo;  // nothing happens inside the signal handler
      try {
        pc.keyWaiting();
      } catch (const ProcessEnded& end) {
        status = end.status;
      }
    }
    EXPECT_EQ(status, 128 + signo);
    EXPECT_TRUE(handlerRan) << signo;
    EXPECT_FALSE(takeBreak()) << "an interrupt without a terminal is no Ctrl-Break";
  }
}

}  // namespace
}  // namespace platform
