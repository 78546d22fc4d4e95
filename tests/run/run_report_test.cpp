// The run report over the test doubles: the failures no real host makes on demand (a capture
// whose device fails in the middle, a price line that DOS refuses) are said once, with the
// lines that reached the price file, and decide the run's outcome; a run that nothing failed
// says nothing and closes with the count of its price lines.
#include "run/run_report.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "failures/diagnostics.hpp"
#include "run_fixture.hpp"
#include "support/crlf_lines.hpp"

namespace run::testing {
namespace {

using failures::RunOutcome;
using platform::testing::CallKind;

const std::string kTwoQuotes =
    test_support::crlfLines({"x", kHeader, "ABC       12.345", "y", kHeader, "DEF       1.5", "z"});

// Two quotes, the second header ending where the first 64 KiB end: the look-ahead after it is
// the capture's second DOS read.
std::string secondHeaderAtABlockEnd() {
  const std::string before = test_support::crlfLines({"x", kHeader, "ABC       12.345", "y"});
  const std::size_t filler = 64 * 1024 - before.size() - (kHeader.size() + 2) - 2;
  return before + std::string(filler, 'f') + "\r\n" + kHeader + "\r\n" +
         test_support::crlfLines({"DEF       1.5", "z"});
}

struct ReportCase {
  const char* what;
  std::string capture;
  CallKind failingCall;
  int nth;  // 0: nothing fails
  platform::DosError error;
  std::string said;
  RunOutcome outcome;
  std::string closing;
};

TEST(RunReportTest, FailuresAreSaidOnceAndDecideTheOutcome) {
  const ReportCase cases[] = {
      {"a good run", kTwoQuotes, CallKind::Read, 0, 0, "", RunOutcome::Converted,
       "2 price lines written to D."},
      {"no quote", test_support::crlfLines({"x", "y"}), CallKind::Read, 0, 0,
       "quotewell: no quote table in DJNR.PRN\n", RunOutcome::NoQuote, "no price file written"},
      {"the capture's device fails after the first quote", kTwoQuotes, CallKind::Read, 2,
       platform::kDriveNotReady,
       "quotewell: cannot read the capture DJNR.PRN to its end: the device is not ready\n",
       RunOutcome::Failed, "1 price line written to D."},
      {"the look-ahead after a header is refused", secondHeaderAtABlockEnd(), CallKind::Read, 2,
       platform::kCrcError,
       "quotewell: cannot read the capture DJNR.PRN to its end: a data error on the device\n",
       RunOutcome::Failed, "1 price line written to D."},
      {"the second price line is refused", kTwoQuotes, CallKind::Write, 5, platform::kAccessDenied,
       "quotewell: cannot write the price file D.: permission denied; 1 price line reached it\n",
       RunOutcome::Failed, "1 price line written to D."},
  };
  for (const ReportCase& c : cases) {
    RunFixture f(platform::testing::Terminal::Absent);  // headless: each line when it happens
    f.dos.writeFile("DJNR.PRN", c.capture);
    failures::Diagnostics diagnostics(f.dos);
    diagnostics.setHeadless();
    RunReport report(f.data, diagnostics);
    if (c.nth > 0) f.dos.failCall(c.failingCall, c.nth, c.error);
    ::testing::internal::CaptureStderr();
    f.runWatchedBy(report);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.what;
    EXPECT_EQ(report.outcome(), c.outcome) << c.what;
    EXPECT_EQ(report.closingLine(), c.closing) << c.what;
  }
}

// A capture that cannot be opened has said so in its own line; the end of the scan adds nothing.
TEST(RunReportTest, ACaptureThatCannotBeOpenedIsSaidOnce) {
  RunFixture f(platform::testing::Terminal::Absent);
  std::filesystem::create_directory(std::filesystem::path(f.dos.hostDirectory()) / "DJNR.PRN");
  failures::Diagnostics diagnostics(f.dos);
  diagnostics.setHeadless();
  RunReport report(f.data, diagnostics);
  ::testing::internal::CaptureStderr();
  f.runWatchedBy(report);
  f.dos.host().flushAll();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "quotewell: cannot open the capture DJNR.PRN: permission denied\n");
  EXPECT_EQ(report.outcome(), RunOutcome::Failed);
}

// In a terminal the lines wait for the end, and the closing line comes only when nothing failed.
TEST(RunReportTest, ATerminalRunHoldsItsLinesForTheEnd) {
  for (const bool fails : {false, true}) {
    RunFixture f(platform::testing::Terminal::Absent);  // no key wait; the lines are held as in a
                                                        // terminal all the same
    f.dos.writeFile("DJNR.PRN", kTwoQuotes);
    failures::Diagnostics diagnostics(f.dos);
    diagnostics.warn("X=abc: not taken");
    RunReport report(f.data, diagnostics);
    diagnostics.setClosingLine([&report] { return report.closingLine(); });
    if (fails) f.dos.failCall(CallKind::Write, 2, platform::kAccessDenied);
    ::testing::internal::CaptureStderr();
    f.runWatchedBy(report);
    const std::string during = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    diagnostics.writeHeld();
    diagnostics.writeHeld();  // once only
    const std::string atEnd = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(during, "");
    EXPECT_EQ(atEnd, fails ? "quotewell: X=abc: not taken\n"
                             "quotewell: cannot write the price file D.: permission denied; 0 "
                             "price lines reached it\n"
                           : "quotewell: X=abc: not taken\n"
                             "quotewell: 2 price lines written to D.\n");
  }
}

}  // namespace
}  // namespace run::testing
