// The scan over a capture whose device fails once. A read that DOS refuses must end the capture
// at the same place as the reads one by one end it, whether or not the scan passes over plain
// lines in one go.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_fixture.hpp"
#include "support/crlf_lines.hpp"

namespace run::testing {
namespace {

using platform::CriticalAction;
using platform::CriticalError;
using platform::testing::CallKind;

// Two headers in a row: the second is the quote line of the first. The capture's last line has
// no line end, so its read has to ask DOS beyond the bytes it showed.
const std::string kCapture =
    test_support::crlfLines({"first", kHeader, kHeader, "plain one", "plain two"}) +
    "XYZFX     12.345";

TEST(ScanDosFault, ARefusedReadAfterPlainLinesEndsTheCaptureThere) {
  RunFixture f;
  f.dos.writeFile("DJNR.PRN", kCapture);
  // A critical error while the first price line is written arms the fault: the second read of
  // the capture after that fails. That is the read of the line without a line end (the first is
  // the read of "plain one").
  bool armed = false;
  f.dos.setCriticalErrorHandler([&](const CriticalError&) {
    if (!armed) f.dos.failCall(CallKind::Read, 2, platform::kDriveNotReady);
    armed = true;
    return CriticalAction::Retry;
  });
  CriticalError notReady;
  notReady.writing = true;
  f.dos.criticalOnCall(CallKind::Write, 2, notReady);
  f.run();
  ASSERT_TRUE(armed);
  // Read one by one, "plain two" is in the record when the read fails; it is no header, and the
  // failed read ends the data. The header that was taken as a quote line must not be tested
  // again.
  const auto prices = f.dos.readFile("D");
  ASSERT_TRUE(prices);
  EXPECT_EQ(std::count(prices->begin(), prices->end(), '\n'), 1) << *prices;
  EXPECT_EQ(f.data.FOUND, 1);
}

}  // namespace
}  // namespace run::testing
