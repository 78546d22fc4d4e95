// The key reader and key wait: blanking after ten idle minutes, the help key, Ctrl-Break in
// the idle loop, keys without a code, and the headless run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ctrl_break.hpp"
#include "screen/main_screen.hpp"
#include "screen_fixture.hpp"

namespace screen::testing {
namespace {

using platform::testing::ScriptExhausted;

// MAINSCREEN is open before each test, which gives the help key a topic and gives blanking a
// picture to keep.
class KeyWaitTest : public ScreenTest {
 protected:
  void SetUp() override {
    screens.prepareDisplay();
    screens.open(MAINSCREEN, 1);
  }
};

// The timer ticks about 18.2 times a second, so ten minutes are 10920 ticks and 10919 is the last
// count that still leaves the display on.
TEST_F(KeyWaitTest, StaysOnOneTickShortOfTenMinutes) {
  pc.wait(10919).key('a', 0x1E);
  EXPECT_EQ(screens.readKey(), 'a');
  EXPECT_TRUE(pc.signalOn());
}

TEST_F(KeyWaitTest, BlanksAfterTenMinutesWithContentsKept) {
  const Cells shown = snapshot();
  pc.wait(10919);
  // No key follows the wait, so the script runs out inside readKey. The exception hands control
  // back in the middle of the wait, where the display state can be looked at.
  EXPECT_THROW(screens.readKey(), ScriptExhausted);
  EXPECT_TRUE(pc.signalOn());

  pc.wait(10920);
  EXPECT_THROW(screens.readKey(), ScriptExhausted);
  EXPECT_FALSE(pc.signalOn());
  EXPECT_TRUE(pc.cursorShape().hidden);
  // Blanking switches the signal off and hides the cursor but leaves the cells in video memory, so
  // nothing has to be redrawn on waking.
  EXPECT_TRUE(differingRows(shown, snapshot()).empty());
}

// The 'a' only brings the display back and is dropped, so the read returns 'b'. The script being
// done shows that both keys were taken.
TEST_F(KeyWaitTest, TheWakingKeyIsUsedUp) {
  const platform::CursorShape cursor = pc.cursorShape();
  pc.wait(10920).key('a', 0x1E).key('b', 0x30);
  EXPECT_EQ(screens.readKey(), 'b');
  EXPECT_TRUE(pc.signalOn());
  EXPECT_EQ(pc.cursorShape(), cursor);
  EXPECT_TRUE(pc.scriptDone());
}

// The two waits add up to 12000 ticks, more than the limit of 10920. If the count ran on from one
// read to the next, the display would blank in the second read and 'b' would be used up as the
// waking key.
TEST_F(KeyWaitTest, IdleTimeStartsAgainWithEveryRead) {
  pc.wait(6000).key('a', 0x1E).wait(6000).key('b', 0x30);
  EXPECT_EQ(screens.readKey(), 'a');
  EXPECT_EQ(screens.readKey(), 'b');
  EXPECT_TRUE(pc.signalOn());
}

// With a limit of 100 the hundredth idle tick already blanks the display, so 'a' is spent on
// waking it.
TEST_F(KeyWaitTest, BlankTicksCanBeSetOrTurnedOff) {
  screens.setBlankTicks(100);
  pc.wait(100).key('a', 0x1E).key('b', 0x30);
  EXPECT_EQ(screens.readKey(), 'b');

  // Zero means no blanking at all, not blanking at once: 'c' is returned even after 50000 idle
  // ticks.
  screens.setBlankTicks(0);
  pc.wait(50000).key('c', 0x2E);
  EXPECT_EQ(screens.readKey(), 'c');
  EXPECT_EQ(pc.ticks(), 50100u) << "every idle tick consumed";
}

TEST_F(KeyWaitTest, KeysWithoutACodeAreSkipped) {
  pc.key(0x00, 0x85).key(0x00, 0x1E).key('k', 0x25);
  EXPECT_EQ(screens.readKey(), 'k');
}

// Setting up may already have presented the display, so the count is compared with its value just
// before the wait. A waiting key must not skip that present, or the user would answer a picture
// not yet shown.
TEST_F(KeyWaitTest, AKeyTypedBeforeTheWaitEndsItAtOnce) {
  pc.key(0x0D, 0x1C);
  const int presents = pc.presents();
  EXPECT_EQ(screens.waitForKey(), kEnter);
  EXPECT_GT(pc.presents(), presents) << "display shown before the wait";
}

// The topic is copied into a string because the hook only gets a view, which need not stay valid
// after the call.
struct HelpCall {
  std::string topic;
  int row, column, width;
};

TEST_F(KeyWaitTest, HelpKeyCallsTheHookAndTheWaitGoesOn) {
  std::vector<HelpCall> calls;
  screens.setHelpHook([&](std::string_view topic, int row, int column, int width) {
    calls.push_back({std::string(topic), row, column, width});
  });
  // These are F1, Shift+F1 and Esc. The first two go to the hook and are not returned, so one wait
  // takes all three keys and ends with Esc.
  pc.key(0x00, 0x3B).key(0x00, 0x54).key(0x1B, 0x01);
  EXPECT_EQ(screens.waitForKey(), kEsc);
  ASSERT_EQ(calls.size(), 2u);
  for (const HelpCall& call : calls) {
    EXPECT_EQ(call.topic, "HELP1   ");
    EXPECT_EQ(call.row, 1);
    EXPECT_EQ(call.column, 1);
    EXPECT_EQ(call.width, 0);
  }
}

// With the only window closed there is no help topic, so F1 is returned like an ordinary key and
// the hook stays uncalled.
TEST_F(KeyWaitTest, HelpKeyEndsTheWaitWhenThereIsNoTopic) {
  int calls = 0;
  screens.setHelpHook([&](std::string_view, int, int, int) { ++calls; });
  screens.closeTop();
  pc.key(0x00, 0x3B);
  EXPECT_EQ(screens.waitForKey(), kF1);
  EXPECT_EQ(calls, 0);
}

// Scan code 0x5E is Ctrl+F1, which does not count as a help key even though it is an F1
// combination.
TEST_F(KeyWaitTest, OtherFunctionKeysEndTheWait) {
  int calls = 0;
  screens.setHelpHook([&](std::string_view, int, int, int) { ++calls; });
  pc.key(0x00, 0x5E);
  EXPECT_EQ(screens.waitForKey(), kCtrlF1);
  EXPECT_EQ(calls, 0);
}

// Installs a break handler for one test and puts the previous one back.
class BreakTest : public KeyWaitTest {
 protected:
  void SetUp() override {
    KeyWaitTest::SetUp();
    // The handler notes whether the signal was on at the moment it ran, since the state after the
    // read could not tell which came first, waking or handling.
    previous_ = platform::setBreakHandler([this] {
      ++breaks;
      signalDuringBreak = pc.signalOn();
    });
  }
  // A test can end with a break still pending, as NoBreakTestWhenAsked does, so it is taken before
  // the previous handler returns. The handler captures this fixture and must be gone before the
  // fixture is destroyed.
  void TearDown() override {
    platform::takeBreak();
    platform::setBreakHandler(previous_);
  }
  int breaks = 0;
  bool signalDuringBreak = false;

 private:
  platform::BreakHandler previous_;
};

TEST_F(BreakTest, CtrlBreakWhileIdleRunsTheHandlerAndTheWaitGoesOn) {
  pc.wait(5).ctrlBreak().wait(5).key('y', 0x15);
  EXPECT_EQ(screens.waitForKey(), 'y');
  EXPECT_EQ(breaks, 1);
  EXPECT_FALSE(platform::breakPending());
}

// The break both wakes the display and runs the handler, in that order. As the display is already
// on when 'q' arrives, the key is returned and not used up as a waking key.
TEST_F(BreakTest, CtrlBreakBringsTheDisplayBackFirst) {
  pc.wait(10920).ctrlBreak().wait(1).key('q', 0x10);
  EXPECT_EQ(screens.readKey(), 'q') << "the display was woken by the break, not the key";
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(signalDuringBreak);
}

// Passing false makes the read ignore the break without clearing it, so it stays pending.
TEST_F(BreakTest, NoBreakTestWhenAsked) {
  pc.ctrlBreak().key('n', 0x31);
  EXPECT_EQ(screens.readKey(false), 'n');
  EXPECT_EQ(breaks, 0);
  EXPECT_TRUE(platform::breakPending()) << "left for the next test";
}

TEST_F(BreakTest, HeldBackBreakStaysPendingAndTheWaitGoesOn) {
  // The suspension lasts until the test body ends, so it is lifted before TearDown takes the
  // pending break.
  const platform::BreakSuspension suspension;
  pc.ctrlBreak().wait(3).key('s', 0x1F);
  EXPECT_EQ(screens.readKey(), 's');
  EXPECT_EQ(breaks, 0);
  EXPECT_TRUE(platform::breakPending());
}

// No keys are scripted here: without a terminal both waits must return kHeadlessKey without asking
// for one, or an unattended run would never end.
TEST(Headless, KeyWaitsEndAtOnce) {
  platform::testing::FakePc pc(platform::testing::Terminal::Absent);
  platform::testing::FakeDos dos;
  Screens screens(pc, dos);
  screens.open(MAINSCREEN, 1);
  EXPECT_EQ(screens.waitForKey(), kHeadlessKey);
  EXPECT_EQ(screens.readKey(), kHeadlessKey);
}

// The display is not prepared in this test, so the single present comes from the beep itself. With
// sound off the tone count stays at 1.
TEST(Beep, SoundsUnlessTurnedOff) {
  platform::testing::FakePc pc;
  platform::testing::FakeDos dos;
  Screens screens(pc, dos);
  screens.beep();
  ASSERT_EQ(pc.tones().size(), 1u);
  EXPECT_EQ(pc.tones()[0].hertz, 150u);
  EXPECT_EQ(pc.tones()[0].ticks, 2u);
  EXPECT_EQ(pc.presents(), 1);
  screens.setSound(false);
  screens.beep();
  EXPECT_EQ(pc.tones().size(), 1u);
}

}  // namespace
}  // namespace screen::testing
