// The critical-error prompt: its form for each device and error, what each answer does, the
// keys it refuses, and how it behaves without a terminal and with /E.
#include "failures/critical_prompt.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <span>

#include "failure_fixture.hpp"
#include "failures/diagnostics.hpp"

namespace failures::testing {
namespace {

using platform::CriticalAction;
using platform::CriticalError;
using platform::testing::CallKind;

CriticalError diskError(char drive, bool writing, std::uint8_t type) {
  CriticalError error;
  error.drive = drive;
  error.writing = writing;
  error.errorType = type;
  error.dosError = platform::kAccessDenied;
  return error;
}

CriticalError deviceError(std::string name, std::uint8_t type) {
  CriticalError error;
  error.characterDevice = true;
  error.deviceName = std::move(name);
  error.errorType = type;
  error.dosError = platform::kAccessDenied;
  return error;
}

class CriticalPromptTest : public FailureTest {
 protected:
  using FailureTest::FailureTest;
  // A write to a new file that meets the error; the prompt comes up during that write.
  std::optional<std::uint32_t> writeStrikes(const CriticalError& error) {
    const auto handle = dos.create("OUT.TXT");
    EXPECT_TRUE(handle.has_value());
    dos.criticalOnCall(CallKind::Write, 1, error);
    const std::string text = "line\r\n";
    return dos.write(*handle, std::as_bytes(std::span(text.data(), text.size())));
  }

  // The prompt as it was shown while waiting for its first key.
  const Cells& prompt() { return pc.windowAt(8, 12).cells; }

  // The display the prompt must show: frame, texts and the highlighted option letters.
  Cells expectedPrompt(const std::string& where, const std::string& fault, bool ignore) {
    std::vector<Placed> texts = {{10, 14, where},
                                 {11, 14, fault},
                                 {12, 14, "Action:"},
                                 {12, 30, "(R)etry  - After Correcting Error"},
                                 {13, 30, "(A)bort  - End This Program!"}};
    if (ignore) texts.push_back({14, 30, "(I)gnore - Error is not Important"});
    Cells want = expectedWindow(before, 8, 12, 15, 65, texts);
    for (int row = 12; row <= (ignore ? 14 : 13); ++row) cellAt(want, row, 31).attr = 0x4E;
    return want;
  }
};

struct FormCase {
  CriticalError error;
  std::string where;
  std::string fault;
};

TEST_F(CriticalPromptTest, FormsByDeviceAndErrorType) {
  const std::vector<FormCase> cases = {
      {diskError('A', true, 0), "Error on disk A: during write", "Write to write-protected disk"},
      {diskError('B', false, 2), "Error on disk B: during read", "Device not ready"},
      {diskError('C', false, 4), "Error on disk C: during read", "CRC data error"},
      {diskError('C', true, 8), "Error on disk C: during write", "Sector not found"},
      {diskError('C', true, 12), "Error on disk C: during write", "General failure"},
      {deviceError("AUX     ", 2), "Error on AUX     ", "Device not ready"},
      {deviceError("LPT1    ", 9), "Error on LPT1    ", "Printer out of paper"},
      {deviceError("CON     ", 10), "Error on CON     ", "General failure"},
      // The printer shows "Printer " (the first 8 characters of "Printer off-line").
      {deviceError("PRN     ", 2), "Error on Printer ", "Printer off-line"},
      {deviceError("PRN     ", 12), "Error on Printer ", "Printer off-line"},
      {deviceError("PRN     ", 9), "Error on Printer ", "Printer out of paper"},
  };
  start();
  for (const FormCase& c : cases) {
    pc.shots.clear();
    pc.text("r");
    writeStrikes(c.error);
    EXPECT_EQ(differences(prompt(), expectedPrompt(c.where, c.fault, c.error.characterDevice)), "")
        << c.where << " / " << c.fault;
    EXPECT_EQ(differences(pc.video().cells(), before), "") << "display not restored";
  }
}

TEST_F(CriticalPromptTest, RetryRepeatsTheCallAndShowsTheChoice) {
  start();
  pc.text("R");
  EXPECT_EQ(writeStrikes(diskError('A', true, 0)), 6u);
  EXPECT_EQ(dos.readFile("OUT.TXT"), "line\r\n");
  // The last display before the prompt went away names the choice after "Action:".
  EXPECT_EQ(textAt(pc.shots.back().cells, 12, 14, 16), "Action:Retry    ");
}

TEST_F(CriticalPromptTest, IgnoreOnlyForCharacterDevices) {
  start();
  CriticalAction action{};
  CriticalPrompt direct(dos, screens, 'C');

  pc.text("ir");  // a disk: I is not offered, so it beeps
  action = direct.answer(diskError('A', true, 0));
  EXPECT_EQ(action, CriticalAction::Retry);
  EXPECT_EQ(pc.tones().size(), 1u);

  pc.text("i");
  action = direct.answer(deviceError("PRN     ", 2));
  EXPECT_EQ(action, CriticalAction::Ignore);
  EXPECT_EQ(textAt(pc.shots.back().cells, 12, 21, 6), "Ignore");
  EXPECT_EQ(pc.tones().size(), 1u);
  EXPECT_EQ(differences(pc.video().cells(), before), "");
}

TEST_F(CriticalPromptTest, IgnoredWriteReportsSuccess) {
  start();
  pc.text("I");
  EXPECT_EQ(writeStrikes(deviceError("PRN     ", 2)), 6u);
}

TEST_F(CriticalPromptTest, OtherKeysBeep) {
  start();
  pc.text("x").key(0x1B, 0x01).key(0x0D, 0x1C).text("r");
  writeStrikes(diskError('A', true, 0));
  ASSERT_EQ(pc.tones().size(), 3u);
  EXPECT_EQ(pc.tones()[0].hertz, 150u);
}

TEST_F(CriticalPromptTest, AbortEndsWithItsStatusAndShowsTheChoice) {
  for (const char* key : {"a", "A"}) {
    start();
    pc.text(key);
    EXPECT_EQ(endStatus([&] { writeStrikes(diskError('A', true, 0)); }),
              platform::kProgramEndStatus);
    EXPECT_EQ(textAt(pc.shots.back().cells, 12, 21, 5), "Abort");
    EXPECT_EQ(differences(pc.video().cells(), before), "");
    uninstall();
  }
}

TEST_F(CriticalPromptTest, CtrlBreakWaitsUntilThePromptIsGone) {
  start();
  pc.ctrlBreak().wait(1).text("r");
  writeStrikes(diskError('A', true, 0));
  EXPECT_TRUE(platform::breakPending());
  EXPECT_TRUE(pc.tones().empty());
  // The held break brings up the stop window at the next check.
  pc.key(0x0D, 0x1C);
  platform::actOnBreak();
  pc.windowAt(10, 16);
}

using CriticalPromptWithoutTerminalTest = WithoutTerminal<CriticalPromptTest>;
TEST_F(CriticalPromptWithoutTerminalTest, TheCallFails) {
  start();
  EXPECT_FALSE(writeStrikes(diskError('A', true, 0)).has_value());
  EXPECT_EQ(dos.lastError(), platform::kAccessDenied);
  EXPECT_TRUE(pc.shots.empty());
  EXPECT_EQ(differences(pc.video().cells(), before), "");
}

TEST_F(CriticalPromptTest, MonochromeHighlightIsReverseVideo) {
  pc.setAdapter(platform::Adapter::Monochrome);
  pc.setInitialMode(platform::kModeMonochrome);
  start();
  pc.text("r");
  writeStrikes(diskError('A', true, 0));
  EXPECT_EQ(cellAt(prompt(), 12, 31).attr, 0x70);
  EXPECT_EQ(cellAt(prompt(), 12, 32).attr, 0x0F);
}

// With /E, Abort counts as a run that could not do its work: status 2, and a line says why.
TEST_F(CriticalPromptTest, WithScriptStatusesAbortEndsWith2AndSaysWhy) {
  Diagnostics diagnostics(dos);
  context.statuses.script = true;
  context.diagnostics = &diagnostics;
  start();
  pc.text("a");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(endStatus([&] { writeStrikes(diskError('A', true, 0)); }), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "quotewell: Error on disk A: during write: Write to write-protected disk; Abort\n");
}

}  // namespace
}  // namespace failures::testing
