// The stop window that a Ctrl-Break brings up: how it is drawn, what each key does, and what a
// break does without a terminal and with /E.
#include "failures/stop_window.hpp"

#include <gtest/gtest.h>

#include "failure_fixture.hpp"
#include "platform/version.hpp"
#include "screen/keys.hpp"
#include "support/key_events.hpp"

namespace failures::testing {
namespace {

using namespace test_support::keys;

class StopWindowTest : public FailureTest {
 protected:
  using FailureTest::FailureTest;
  // The run waiting for a key; a Ctrl-Break in the script brings up the window from the key
  // reader's idle loop.
  int keyWait() { return screens.readKey(); }
};

TEST_F(StopWindowTest, DrawsTheWindowCellForCell) {
  start();
  pc.ctrlBreak().wait(1).key(kEnterKey).text("z");
  keyWait();
  const std::string title = std::string("Program Stop  ") + platform::kVersionText;
  // Title centred in the 50 columns from 16; the other texts in the 46 columns from 18.
  const int titleColumn = 16 + (50 - static_cast<int>(title.size()) + 1) / 2;
  const Cells want = expectedWindow(before, 10, 16, 16, 65,
                                    {{11, titleColumn, title},
                                     {13, 36, "Ctrl-Break"},
                                     {15, 19, "Press Esc to quit program, Enter to continue"}});
  const Cells& shown = pc.windowAt(10, 16).cells;
  EXPECT_EQ(differences(shown, want), "");
  // The shadow dims what lies under it but keeps its characters.
  EXPECT_EQ(cellAt(shown, 17, 40).ch, cellAt(before, 17, 40).ch);
  EXPECT_EQ(cellAt(shown, 17, 40).attr, 0x08);
}

// The title names the version as the main screen's title bar does.
TEST_F(StopWindowTest, TitleOfTheCurrentVersionSitsAtColumn32) {
  EXPECT_EQ(stopTitle(), "Program Stop  v1.0");
  // 18 characters: 16 + (50 - 18 + 1) / 2 = 32.
  start();
  pc.ctrlBreak().wait(1).key(kEnterKey).text("z");
  keyWait();
  EXPECT_EQ(textAt(pc.windowAt(10, 16).cells, 11, 31, 20), " Program Stop  v1.0 ");
}

TEST_F(StopWindowTest, EnterGoesOnWhereTheRunWasAndRestoresTheDisplay) {
  const std::vector<platform::KeyEvent> goOn = {kEnterKey, kKeypadEnterKey, kCtrlEnterKey};
  start();
  for (const platform::KeyEvent& key : goOn) {
    pc.ctrlBreak().wait(1).key(key).text("z");
    EXPECT_EQ(keyWait(), 'z') << int(key.ch) << "/" << int(key.scan);
    EXPECT_EQ(differences(pc.video().cells(), before), "");
  }
  EXPECT_TRUE(pc.tones().empty());
}

TEST_F(StopWindowTest, QuitKeysEndWithStatusZeroAfterTheWindowIsGone) {
  const std::vector<platform::KeyEvent> quit = {kEscKey, kCtrlEscKey, kCtrlQKey};
  start();
  for (const platform::KeyEvent& key : quit) {
    pc.ctrlBreak().wait(1).key(key);
    EXPECT_EQ(endStatus([&] { keyWait(); }), 0);
    EXPECT_EQ(differences(pc.video().cells(), before), "");
  }
}

TEST_F(StopWindowTest, OtherKeysBeepAndKeepWaiting) {
  start();
  pc.ctrlBreak().wait(1).text("x").key(0, 0x3B).key(kEnterKey).text("z");  // a letter and F1
  EXPECT_EQ(keyWait(), 'z');
  ASSERT_EQ(pc.tones().size(), 2u);
  EXPECT_EQ(pc.tones()[0].hertz, 150u);
  EXPECT_EQ(pc.tones()[0].ticks, 2u);
}

TEST_F(StopWindowTest, BeepIsSilentWithSoundOff) {
  start();
  screens.setSound(false);
  pc.ctrlBreak().wait(1).text("x").key(kEnterKey).text("z");
  EXPECT_EQ(keyWait(), 'z');
  EXPECT_TRUE(pc.tones().empty());
}

TEST_F(StopWindowTest, SecondCtrlBreakEndsAtOnceWithStatusZero) {
  start();
  pc.ctrlBreak().wait(5).ctrlBreak();
  EXPECT_EQ(endStatus([&] { keyWait(); }), 0);
  EXPECT_TRUE(pc.tones().empty());
}

TEST_F(StopWindowTest, BreakAtADecisionShowsTheWindowToo) {
  start();
  pc.key(kEnterKey);
  platform::raiseBreak();
  platform::actOnBreak();
  EXPECT_FALSE(platform::breakPending());
  EXPECT_EQ(pc.shots.size(), 1u);
  EXPECT_EQ(differences(pc.video().cells(), before), "");
}

// Without a terminal nobody can answer the window, so a break ends the run as an interruption:
// status 130, as SIGINT gives.
using StopWindowWithoutTerminalTest = WithoutTerminal<StopWindowTest>;
TEST_F(StopWindowWithoutTerminalTest, ABreakIsAnInterruptionAndDrawsNothing) {
  start();
  platform::raiseBreak();
  EXPECT_EQ(endStatus([] { platform::actOnBreak(); }), 130);
  EXPECT_TRUE(pc.shots.empty());
  EXPECT_EQ(differences(pc.video().cells(), before), "");
}

TEST_F(StopWindowTest, MonochromeDisplayGetsMappedColours) {
  pc.setAdapter(platform::Adapter::Monochrome);
  pc.setInitialMode(platform::kModeMonochrome);
  start();
  pc.ctrlBreak().wait(1).key(kEnterKey).text("z");
  keyWait();
  const Cells& shown = pc.windowAt(10, 16).cells;
  EXPECT_EQ(cellAt(shown, 10, 16).attr, 0x0F);  // bright white on red becomes bright
  EXPECT_EQ(cellAt(shown, 13, 40).attr, 0x0F);
  EXPECT_EQ(cellAt(shown, 17, 40).attr, 0x07);  // the shadow stays dim
}

TEST_F(StopWindowTest, GraphicsModeSwitchesToColourTextAndBack) {
  start();
  pc.setInitialMode(0x13);
  pc.ctrlBreak().wait(1).key(kEnterKey).text("z");
  EXPECT_EQ(keyWait(), 'z');
  EXPECT_EQ(pc.windowAt(10, 16).mode, platform::kMode80Colour);
  EXPECT_EQ(textAt(pc.windowAt(10, 16).cells, 13, 36, 10), "Ctrl-Break");
  EXPECT_EQ(pc.videoMode(), 0x13);
}

// With /E, quitting from the window ends with 130, the status a shell reports for Ctrl-C.
TEST_F(StopWindowTest, WithScriptStatusesAQuitEndsWith130) {
  context.statuses.script = true;
  start();
  pc.ctrlBreak().wait(1).key(kEscKey);
  EXPECT_EQ(endStatus([&] { keyWait(); }), 130);
}

// A quit from the window is the end of the run the user chose, so the closing line on standard
// error says so, for Esc and for a second Ctrl-Break alike; after a failure its own line gives
// the figures, and the closing line only says the run was stopped. (One quit a test: the end
// handlers of the DOS services run once.)
class StopWindowQuitTest : public StopWindowTest {
 protected:
  std::string saidAfterQuit(bool secondBreak) {
    diagnostics.setClosingLine([] { return std::string("3 price lines written to D."); });
    context.diagnostics = &diagnostics;
    start();
    if (secondBreak) {
      pc.ctrlBreak().wait(5).ctrlBreak();
    } else {
      pc.ctrlBreak().wait(1).key(kEscKey);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(endStatus([&] { keyWait(); }), 0);
    return ::testing::internal::GetCapturedStderr();
  }
  Diagnostics diagnostics{dos};
};

TEST_F(StopWindowQuitTest, EscSaysTheRunWasStopped) {
  EXPECT_EQ(saidAfterQuit(false), "quotewell: stopped at Ctrl-C; 3 price lines written to D.\n");
}

TEST_F(StopWindowQuitTest, ASecondCtrlBreakSaysTheRunWasStopped) {
  EXPECT_EQ(saidAfterQuit(true), "quotewell: stopped at Ctrl-C; 3 price lines written to D.\n");
}

TEST_F(StopWindowQuitTest, AfterAFailureTheStopLineLeavesOutTheFigures) {
  diagnostics.fail("cannot read the capture: no");
  EXPECT_EQ(saidAfterQuit(false),
            "quotewell: cannot read the capture: no\nquotewell: stopped at Ctrl-C\n");
}

}  // namespace
}  // namespace failures::testing
