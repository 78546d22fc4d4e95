// Installing the failure handlers turns DOS's own break checking off; every way the run ends
// must turn it back on.
#include "failures/failure_handlers.hpp"

#include <gtest/gtest.h>

#include "failure_fixture.hpp"
#include "platform/fatal_halt.hpp"

namespace failures::testing {
namespace {

class FailureHandlersTest : public FailureTest {};

TEST_F(FailureHandlersTest, InstallTurnsDosBreakCheckingOffAndUninstallGivesEverythingBack) {
  dos.setBreakChecking(true);
  int earlierBreaks = 0;
  const platform::BreakHandler outer = platform::setBreakHandler([&] { ++earlierBreaks; });
  start();
  EXPECT_FALSE(dos.breakChecking());
  uninstall();
  EXPECT_TRUE(dos.breakChecking());
  platform::raiseBreak();
  platform::actOnBreak();
  EXPECT_EQ(earlierBreaks, 1);
  EXPECT_TRUE(pc.shots.empty());
  platform::setBreakHandler(outer);
}

TEST_F(FailureHandlersTest, EveryEndGivesDosBreakCheckingBack) {
  dos.setBreakChecking(true);
  start();
  pc.ctrlBreak().wait(1).key(0x1B, 0x01);
  EXPECT_EQ(endStatus([&] { screens.readKey(); }), 0);
  EXPECT_TRUE(dos.breakChecking());
}

}  // namespace
}  // namespace failures::testing
