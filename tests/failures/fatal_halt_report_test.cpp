// The fatal halt: the report in the halt window and in the dump file, the window's wrapping
// and pauses, and without a terminal the one line on standard error that names the dump.
#include "failures/fatal_halt_report.hpp"

#include <gtest/gtest.h>

#include "failure_fixture.hpp"
#include "failures/diagnostics.hpp"
#include "platform/fatal_halt.hpp"
#include "platform/version.hpp"

namespace failures::testing {
namespace {

using platform::testing::CallKind;

class FatalHaltTest : public FailureTest {
 protected:
  explicit FatalHaltTest(
      platform::testing::Terminal terminal = platform::testing::Terminal::Present)
      : FailureTest(terminal) {
    dos.setVersion({5, 0});
    dos.setNow({2026, 1, 5, 0, 5});
    openNames = {"C:\\QUOTES\\DJNR.PRN", "C:\\QUOTES\\D"};
  }

  // Leaves `error` as the last DOS error, as a failed call would.
  void lastDosError(platform::DosError error) {
    dos.failCall(CallKind::Open, 1, error);
    EXPECT_FALSE(dos.open("MISSING.TXT", platform::Access::ReadOnly, platform::Sharing::DenyNone));
    EXPECT_EQ(dos.lastError(), error);
  }

  std::string firstLine() const {
    return std::string(platform::kProductName) + " " + platform::kVersionText +
           "  1/05/26 12:05 AM";
  }
};

TEST_F(FatalHaltTest, MemoryHaltShowsTheReportInTheHaltWindow) {
  start();
  lastDosError(8);
  pc.text("k");
  bool keyStillWaitingAtClose = false;
  onClose = [&] { keyStillWaitingAtClose = !pc.scriptDone(); };
  EXPECT_EQ(endStatus([] { platform::fatalHalt(8); }), 255);

  // The report reads upwards from the bottom of the text area; the last key wait shows it all.
  const Cells want = expectedWindow(before, 8, 10, 19, 72,
                                    {{9, 36, "Program Halt"},
                                     {13, 12, firstLine()},
                                     {15, 12, "ERROR CODE:8 INSUFFICIENT MEMORY"},
                                     {16, 12, "DOS ERROR :0 "},
                                     {18, 29, "Press any key to continue"}});
  ASSERT_FALSE(pc.shots.empty());
  EXPECT_EQ(differences(pc.shots.back().cells, want), "");
  EXPECT_EQ(pc.shots.size(), 1u);  // one key wait only

  EXPECT_TRUE(pc.scriptDone());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(keyStillWaitingAtClose) << "files must be closed before the last key";
  EXPECT_EQ(differences(pc.video().cells(), before), "");
  EXPECT_EQ(pc.cursorRow(), 25);
  EXPECT_EQ(pc.cursorColumn(), 1);
}

TEST_F(FatalHaltTest, ReportAppendedToTheDumpFile) {
  ASSERT_TRUE(dos.writeFile(kDumpFile, "earlier halt\r\n"));
  start();
  lastDosError(8);
  pc.text("k");
  EXPECT_EQ(endStatus([] { platform::fatalHalt(8); }), 255);
  const std::string want = "earlier halt\r\n" + firstLine() +
                           "\r\n"
                           "\r\n"
                           "ERROR CODE:8 INSUFFICIENT MEMORY\r\n"
                           "DOS ERROR :0 \r\n"
                           "MACHINE: IBM PC compatible, colour adapter, video mode 3\r\n"
                           "DOS VERSION: 5.00\r\n"
                           "OPEN FILES:\r\n"
                           "  C:\\QUOTES\\DJNR.PRN\r\n"
                           "  C:\\QUOTES\\D\r\n" +
                           std::string(59, '-') + "\r\n";
  EXPECT_EQ(dos.readFile(kDumpFile), want);
}

TEST_F(FatalHaltTest, InternalHaltReportsTheDosErrorFromBeforeTheHalt) {
  openNames.clear();
  start();
  // The dump file's own open and create would leave other errors behind.
  lastDosError(platform::kPathNotFound);
  pc.text("k");
  EXPECT_EQ(endStatus([] { platform::fatalHalt(1000); }), 255);
  const Cells& shown = pc.shots.back().cells;
  EXPECT_EQ(textAt(shown, 15, 12, 36), "ERROR CODE:1000 ** INTERNAL ERROR **");
  EXPECT_EQ(textAt(shown, 16, 12, 30), "DOS ERROR :3 PATH NOT FOUND   ");
  const auto dump = dos.readFile(kDumpFile);
  ASSERT_TRUE(dump.has_value());
  EXPECT_NE(dump->find("DOS ERROR :3 PATH NOT FOUND\r\n"), std::string::npos);
  EXPECT_NE(dump->find("OPEN FILES: none\r\n"), std::string::npos);
}

TEST_F(FatalHaltTest, DumpThatCannotBeWrittenIsIgnored) {
  context.dumpFile = "NODIR\\HALT.DMP";
  start();
  pc.text("k");
  EXPECT_EQ(endStatus([] { platform::fatalHalt(8); }), 255);
  EXPECT_EQ(textAt(pc.shots.back().cells, 15, 12, 32), "ERROR CODE:8 INSUFFICIENT MEMORY");
  EXPECT_EQ(closes, 1);
}

// A run without a terminal whose diagnostics are written as they are said.
class FatalHaltWithoutTerminalTest : public WithoutTerminal<FatalHaltTest> {
 protected:
  FatalHaltWithoutTerminalTest() {
    diagnostics.setHeadless();
    context.diagnostics = &diagnostics;
  }

  struct Halted {
    int status;
    std::string written;  // to standard error
  };
  // A memory halt with the handlers installed, with /E or without.
  Halted haltHeadless(bool script) {
    context.statuses.script = script;
    start();
    lastDosError(8);
    ::testing::internal::CaptureStderr();
    const int status = endStatus([] { platform::fatalHalt(8); });
    return {status, ::testing::internal::GetCapturedStderr()};
  }

  Diagnostics diagnostics{dos};
};

// Without a terminal the report is in the dump file alone: standard error holds only the run's
// own lines, and one of them names the dump.
TEST_F(FatalHaltWithoutTerminalTest, TheReportGoesToTheDumpAlone) {
  const Halted halted = haltHeadless(false);
  EXPECT_EQ(halted.status, 255);
  EXPECT_EQ(halted.written,
            "quotewell: fatal halt, ERROR CODE:8 INSUFFICIENT MEMORY; report in QUOTEWELL.DMP\n");
  EXPECT_TRUE(pc.shots.empty());
  EXPECT_EQ(differences(pc.video().cells(), before), "");
  EXPECT_EQ(closes, 1);
  const auto dump = dos.readFile(kDumpFile);
  ASSERT_TRUE(dump.has_value());
  EXPECT_EQ(dump->rfind(firstLine(), 0), 0u);
}

// With /E a halt counts as a run that could not do its work: status 2, and one line names the
// dump file.
TEST_F(FatalHaltWithoutTerminalTest, WithScriptStatusesAHaltEndsWith2AndNamesTheDump) {
  const Halted halted = haltHeadless(true);
  EXPECT_EQ(halted.status, 2);
  EXPECT_EQ(halted.written,
            "quotewell: fatal halt, ERROR CODE:8 INSUFFICIENT MEMORY; report in QUOTEWELL.DMP\n");
}

// A dump file that cannot be opened, moved to its end, written or closed is not named as holding
// the report: the line says the report could not be written there.
struct DumpFault {
  const char* name;
  CallKind failing;
};
class DumpNotWrittenTest : public FatalHaltWithoutTerminalTest,
                           public ::testing::WithParamInterface<DumpFault> {};

TEST_P(DumpNotWrittenTest, IsSaidSo) {
  if (GetParam().failing == CallKind::Open)
    context.dumpFile = "NODIR\\HALT.DMP";  // its folder is not there
  else
    dos.failCall(GetParam().failing, 1, platform::kAccessDenied);
  const Halted halted = haltHeadless(false);
  EXPECT_EQ(halted.status, 255);
  EXPECT_EQ(halted.written,
            "quotewell: fatal halt, ERROR CODE:8 INSUFFICIENT MEMORY; the report could not be "
            "written to " +
                context.dumpFile + "\n");
}

INSTANTIATE_TEST_SUITE_P(FatalHalt, DumpNotWrittenTest,
                         ::testing::Values(DumpFault{"Open", CallKind::Open},
                                           DumpFault{"Seek", CallKind::Seek},
                                           DumpFault{"Write", CallKind::Write},
                                           DumpFault{"Close", CallKind::Close}),
                         [](const auto& fault) { return std::string(fault.param.name); });

class HaltWindowTest : public FailureTest {
 protected:
  HaltWindowTest() { start(); }
  HaltWindow window{screens};
};

TEST_F(HaltWindowTest, LongLinesContinueOnTheNextRow) {
  window.open();
  const std::string row1(59, 'a');
  window.writeLine(row1);  // exactly the width: one row
  window.writeLine(row1 + "bc");
  // Every row's end scrolls the area, so the bottom row is empty again afterwards.
  EXPECT_EQ(pc.text(13, 12, 59), std::string(59, ' '));
  EXPECT_EQ(pc.text(14, 12, 59), row1);
  EXPECT_EQ(pc.text(15, 12, 59), row1);
  EXPECT_EQ(pc.text(16, 11, 61), " bc" + std::string(57, ' ') + " ");
  EXPECT_EQ(pc.text(17, 11, 61), std::string(61, ' '));
  EXPECT_EQ(pc.attr(17, 12), 0x4F);
}

TEST_F(HaltWindowTest, PausesAfterEveryEighthLineEndWhileAllEightShow) {
  window.open();
  pc.text("k");
  for (int i = 1; i <= 8; ++i) window.writeLine("line " + std::to_string(i));
  ASSERT_EQ(pc.shots.size(), 1u);
  const Cells& paused = pc.shots.front().cells;
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(textAt(paused, 9 + i, 12, 6), "line " + std::to_string(i));
  EXPECT_EQ(textAt(paused, 18, 29, 25), "Press any key to continue");
  // After the key the prompt is gone and the area has moved on.
  EXPECT_TRUE(pc.scriptDone());
  EXPECT_EQ(pc.text(18, 11, 61), std::string(61, ' '));
  EXPECT_EQ(pc.text(16, 12, 6), "line 8");
  EXPECT_EQ(pc.text(17, 12, 6), "      ");

  // Rows of a wrapped line count too: 7 more rows, then the next pause.
  window.writeLine(std::string(59 * 3, 'x'));
  for (int i = 0; i < 4; ++i) window.writeLine("more");
  EXPECT_EQ(pc.shots.size(), 1u);
  EXPECT_THROW(window.writeLine("sixteenth"), platform::testing::ScriptExhausted);
}

TEST_F(HaltWindowTest, CloseRestoresTheDisplay) {
  window.open();
  window.writeLine("something");
  window.close();
  EXPECT_EQ(differences(pc.video().cells(), before), "");
}

}  // namespace
}  // namespace failures::testing
