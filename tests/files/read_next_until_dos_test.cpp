// Reading up to the next line that holds a key while DOS gets in the way: a read that DOS
// refuses or answers with nothing, a critical error, a Ctrl-Break during a DOS read. Whatever
// DOS does on its nth call from now, the file, the record, the error code and the number of
// critical errors must end as the same reads made one by one leave them.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "files/column_text.hpp"
#include "line_file_fixture.hpp"
#include "platform/ctrl_break.hpp"
#include "support/quote_table.hpp"

namespace files::testing {
namespace {

using platform::CriticalAction;
using platform::CriticalError;
using platform::testing::CallKind;

constexpr auto& kKey = test_support::kHeaderKey;
const std::string& kHeader = test_support::kHeaderLine;

// A capture whose held bytes end in the middle of a line: the lines before that one can be
// passed over without DOS, the last one needs another DOS read.
const std::string kCutCapture = "first\r\nsecond\r\nthird\r\nfourth\r\nIBM  112.500";

// A capture read as the scan reads it: a header, its quote line, then plain lines up to the
// next header.
const std::string kScanCapture = "first\r\n" + kHeader + "\r\nIBM  112.500\r\nsecond\r\nthird\r\n" +
                                 "fourth\r\n" + kHeader + "\r\nXYZ  5.250\r\n";

enum class Before {
  Nothing,     // straight after the first read
  AfterQuote,  // after a header, its quote line and a price line appended, as CONVERT leaves it
};

// What DOS does to the reads to come.
enum class Fault {
  RefuseFirst,       // the first read call fails
  IgnoreFirst,       // the first read call raises a critical error answered Ignore
  FailTwoCritical,   // the first two read calls raise critical errors answered Fail
  BreakDuringFirst,  // Ctrl-Break comes while the first read call waits; it then goes through
};

struct DosCase {
  const char* title;
  std::string bytes;
  Before before;
  Fault fault;
};

void PrintTo(const DosCase& c, std::ostream* os) {
  *os << c.title;
}

struct Outcome {
  std::string record;
  bool atEnd;
  std::uint64_t readBase;
  std::uint64_t lastLength;
  ErrorCode code;
  int criticalErrors;
  bool breakPending;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "record \"" << o.record << "\" atEnd " << o.atEnd << " readBase " << o.readBase
            << " lastLength " << o.lastLength << " code " << o.code << " critical errors "
            << o.criticalErrors << " break " << o.breakPending;
}

class ReadNextUntilWithDos : public LineFileTest, public ::testing::WithParamInterface<DosCase> {
 protected:
  ~ReadNextUntilWithDos() override { platform::takeBreak(); }

  // Opens `name`, brings it to the case's starting point, arms the fault and then reads with
  // `read`.
  Outcome run(const std::string& name, const std::function<void(LineFile&)>& read) {
    const DosCase& c = GetParam();
    EXPECT_TRUE(dos.writeFile(name, c.bytes));
    EXPECT_TRUE(dos.writeFile("P" + name, ""));
    auto capture = bind(name, 76);
    auto prices = bind("P" + name, 80);
    REWIND(capture->file);
    READNEXT(capture->file);
    if (c.before == Before::AfterQuote) {
      READNEXT(capture->file);  // the header
      READNEXT(capture->file);  // its quote line
      prices->setRecord("\"IBM\",112.5");
      APPENDLINE(prices->file);
    }
    EXPECT_EQ(code(), 0);

    int criticalErrors = 0;
    CriticalError notReady;
    notReady.errorType = 2;
    notReady.dosError = platform::kDriveNotReady;
    switch (c.fault) {
      case Fault::RefuseFirst:
        dos.failCall(CallKind::Read, 1, platform::kDriveNotReady);
        break;
      case Fault::IgnoreFirst:
        dos.setCriticalErrorHandler([&](const CriticalError&) {
          ++criticalErrors;
          return CriticalAction::Ignore;
        });
        dos.criticalOnCall(CallKind::Read, 1, notReady);
        break;
      case Fault::FailTwoCritical:
        dos.setCriticalErrorHandler([&](const CriticalError&) {
          ++criticalErrors;
          return CriticalAction::Fail;
        });
        dos.criticalOnCall(CallKind::Read, 1, notReady);
        dos.criticalOnCall(CallKind::Read, 2, notReady);
        break;
      case Fault::BreakDuringFirst:
        dos.setCriticalErrorHandler([&](const CriticalError&) {
          platform::raiseBreak();
          return CriticalAction::Retry;
        });
        dos.criticalOnCall(CallKind::Read, 1, notReady);
        break;
    }
    read(capture->file);
    Outcome outcome{
        capture->text(), ATEND(capture->file), capture->file.readBase(), capture->file.lastLength(),
        code(),          criticalErrors,       platform::takeBreak()};
    dos.setCriticalErrorHandler(nullptr);
    return outcome;
  }
};

TEST_P(ReadNextUntilWithDos, LeavesWhatReadsOneByOneLeave) {
  const Outcome oneByOne = run("SLOW.PRN", [this](LineFile& file) {
    do {
      READNEXT(file);
    } while (code() == 0 && !ATEND(file) &&
             !holdsAll(std::string_view(file.record().data(), file.record().size()), kKey) &&
             !platform::breakPending());
  });
  const Outcome fast = run("FAST.PRN", [](LineFile& file) { file.readNextUntil(LineKey{kKey}); });
  EXPECT_EQ(fast, oneByOne);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadNextUntilWithDos,
    ::testing::Values(
        // The reads one by one fill the record with "fourth" before the read that DOS refuses,
        // which leaves the record alone; passing over the lines must not leave "first" there.
        DosCase{"RefusedReadAfterLinesPassedOver", kCutCapture, Before::Nothing,
                Fault::RefuseFirst},
        // After a price line is written, the capture's bytes that DOS showed may be stale, so
        // the next read asks DOS again. If DOS refuses that call, the reads one by one end the
        // data there; passing over lines must not spend the refusal on a look that reads
        // nothing.
        DosCase{"RefusedReadAfterAPriceLine", kScanCapture, Before::AfterQuote, Fault::RefuseFirst},
        DosCase{"IgnoredCriticalErrorAfterAPriceLine", kScanCapture, Before::AfterQuote,
                Fault::IgnoreFirst},
        // One read that fails is one critical-error prompt, not two.
        DosCase{"FailedCriticalErrorsAfterAPriceLine", kScanCapture, Before::AfterQuote,
                Fault::FailTwoCritical},
        // A Ctrl-Break that comes while DOS reads the line after the quote line is seen right
        // after that line, not lines later.
        DosCase{"BreakWhileDosReadsAfterAPriceLine", kScanCapture, Before::AfterQuote,
                Fault::BreakDuringFirst},
        DosCase{"BreakWhileDosReadsTheCutLine", kCutCapture, Before::Nothing,
                Fault::BreakDuringFirst},
        DosCase{"FailedCriticalErrorsOnTheCutLine", kCutCapture, Before::Nothing,
                Fault::FailTwoCritical}),
    [](const ::testing::TestParamInfo<DosCase>& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace files::testing
