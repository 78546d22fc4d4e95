// Reading lines: line ends, a CR that writes over the line, tabs, Ctrl-Z, long lines, the
// look-ahead that sets ATEND, and how many DOS calls and how much memory a read takes.
#include <ostream>
#include <string>
#include <vector>

#include "files/read_line.hpp"
#include "line_file_fixture.hpp"

namespace files::testing {
namespace {

using platform::testing::CallKind;

enum class Op { Rewind, Read };

struct Step {
  Op op;
  std::string record;  // expected record, blank-padded to the record length
  ErrorCode code;
  bool atEnd;
};

struct ReadCase {
  const char* title;
  std::string bytes;
  std::size_t recordLength;
  std::vector<Step> steps;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.title;
}

// The record before the first read, so that "unchanged" can be seen.
constexpr std::string_view kBefore = "PREVIOUS";

std::vector<ReadCase> readCases() {
  const std::string hundred = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += static_cast<char>('0' + i % 10);
    return s;
  }();
  return {
      {"CrLfLines",
       "A\r\nB\r\n",
       80,
       {{Op::Rewind, std::string(kBefore), 0, false},
        {Op::Read, "A", 0, false},
        {Op::Read, "B", 0, true},
        {Op::Read, "B", kEndOfFile, true}}},
      {"LastLineWithoutLineEnd",
       "A\r\nB",
       80,
       {{Op::Read, "A", 0, false}, {Op::Read, "B", 0, true}}},
      {"LfAlone", "A\nB\n", 80, {{Op::Read, "A", 0, false}, {Op::Read, "B", 0, true}}},
      {"CrOverwritesFromColumnOne", "ABCDEF\rXY\n", 80, {{Op::Read, "XYCDEF", 0, true}}},
      {"CrWithoutLf", "AB\r", 80, {{Op::Read, "AB", 0, true}}},
      {"TabToColumnNine", "A\tB", 80, {{Op::Read, "A       B", 0, true}}},
      {"TabAtColumnEightIsOneBlank", "1234567\tX", 80, {{Op::Read, "1234567 X", 0, true}}},
      {"TabAtTabStopIsEightBlanks", "12345678\tX", 80, {{Op::Read, "12345678        X", 0, true}}},
      {"TabCutAtRecordEnd", "ABCDEFGH\tX", 10, {{Op::Read, "ABCDEFGH  ", 0, true}}},
      {"NulAndControlBytesKept",
       std::string("A\0\x01"
                   "B\r\n",
                   6),
       80,
       {{Op::Read,
         std::string("A\0\x01"
                     "B",
                     4),
         0, true}}},
      {"CtrlZEndsData",
       "A\x1a"
       "B\r\n",
       80,
       {{Op::Read, "A", 0, true}, {Op::Read, "A", kEndOfFile, true}}},
      {"CtrlZAfterLineEnd",
       "A\r\n\x1a"
       "B\r\n",
       80,
       {{Op::Read, "A", 0, true}}},
      {"CtrlZFirst",
       "\x1a"
       "ABC\r\n",
       80,
       {{Op::Rewind, std::string(kBefore), kEndOfFile, true},
        {Op::Read, std::string(kBefore), kEndOfFile, true}}},
      {"EmptyLine", "\r\nX\r\n", 80, {{Op::Read, "", 0, false}, {Op::Read, "X", 0, true}}},
      {"LongLineCutToRecord",
       hundred + "\r\nNEXT\r\n",
       76,
       {{Op::Read, hundred.substr(0, 76), 0, false}, {Op::Read, "NEXT", 0, true}}},
      {"EmptyFile",
       "",
       80,
       {{Op::Rewind, std::string(kBefore), kEndOfFile, true},
        {Op::Read, std::string(kBefore), kEndOfFile, true}}},
  };
}

class ReadNextTable : public LineFileTest, public ::testing::WithParamInterface<ReadCase> {};
using ReadNext = LineFileTest;

TEST_P(ReadNextTable, RecordCodeAndAtEndAfterEachStep) {
  const ReadCase& c = GetParam();
  ASSERT_TRUE(dos.writeFile("CAP.PRN", c.bytes));
  auto capture = bind("CAP.PRN", c.recordLength);
  capture->setRecord(kBefore);

  // Every case starts with REWIND; a case may spell it out to check its outcome.
  if (c.steps.front().op != Op::Rewind) REWIND(capture->file);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (step.op == Op::Rewind)
      REWIND(capture->file);
    else
      READNEXT(capture->file);
    EXPECT_EQ(capture->text(), padded(step.record, c.recordLength));
    EXPECT_EQ(code(), step.code);
    EXPECT_EQ(ATEND(capture->file), step.atEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadNextTable, ::testing::ValuesIn(readCases()),
                         [](const auto& p) { return std::string(p.param.title); });

TEST_F(ReadNext, ReadPositionsFollowConsumedBytes) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\nBB\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  READNEXT(capture->file);
  EXPECT_EQ(capture->file.readBase(), 0u);
  EXPECT_EQ(capture->file.lastLength(), 3u);
  READNEXT(capture->file);
  EXPECT_EQ(capture->file.readBase(), 3u);
  EXPECT_EQ(capture->file.lastLength(), 4u);
  READNEXT(capture->file);  // no line: the next read tries the same place
  EXPECT_EQ(capture->file.readBase(), 7u);
  EXPECT_EQ(capture->file.lastLength(), 0u);
}

TEST_F(ReadNext, LineAppendedAfterEndIsReadFromTheSamePlace) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  READNEXT(capture->file);
  READNEXT(capture->file);
  EXPECT_EQ(code(), kEndOfFile);
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\nB\r\n"));  // another program adds a line
  READNEXT(capture->file);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(capture->text(), padded("B", 80));
}

TEST_F(ReadNext, RewindStartsAgainAtTheFirstLine) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "ONE\r\nTWO\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  READNEXT(capture->file);
  READNEXT(capture->file);
  REWIND(capture->file);
  EXPECT_FALSE(ATEND(capture->file));
  READNEXT(capture->file);
  EXPECT_EQ(capture->text(), padded("ONE", 80));
}

TEST_F(ReadNext, ReadBeforeRewindIsRecordNotAvailable) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  capture->setRecord(kBefore);
  READNEXT(capture->file);  // never opened
  EXPECT_EQ(code(), kRecordNotAvailable);
  APPENDLINE(capture->file);  // opened, not positioned
  ASSERT_TRUE(capture->file.isOpen());
  READNEXT(capture->file);
  EXPECT_EQ(code(), kRecordNotAvailable);
  EXPECT_EQ(capture->text(), padded(kBefore, 80));
}

TEST_F(ReadNext, AtEndLeavesTheErrorCodeAndOthersResetIt) {
  auto capture = bind("MISSING");
  REWIND(capture->file);
  EXPECT_EQ(code(), platform::kFileNotFound);
  EXPECT_TRUE(ATEND(capture->file));
  EXPECT_EQ(code(), platform::kFileNotFound);
  ASSERT_TRUE(dos.writeFile("MISSING", "X\r\n"));
  REWIND(capture->file);  // a closed file is tried again
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(capture->file.isOpen());
}

TEST_F(ReadNext, LineFarLongerThanTheWorkBufferIsConsumedWhole) {
  std::string bytes(200000, 'x');
  bytes.replace(0, 3, "ABC");
  bytes += "\r\nNEXT\r\n";
  ASSERT_TRUE(dos.writeFile("CAP.PRN", bytes));
  auto capture = bind("CAP.PRN", 76);
  REWIND(capture->file);
  const std::size_t largestBefore = dos.largestFreeBlock();
  READNEXT(capture->file);
  EXPECT_EQ(capture->text(), padded("ABC" + std::string(73, 'x'), 76));
  EXPECT_EQ(capture->file.lastLength(), 200002u);
  EXPECT_EQ(dos.largestFreeBlock(), largestBefore);  // the work buffer went back
  READNEXT(capture->file);
  EXPECT_EQ(capture->text(), padded("NEXT", 76));
}

TEST_F(ReadNext, CrOverwriteBeyondTheWorkBufferKeepsTheBufferedPart) {
  // 600 characters, CR, 2 characters: the line is the 512-character work buffer, overwritten.
  ASSERT_TRUE(dos.writeFile("CAP.PRN", std::string(600, 'a') + "\rZZ\n"));
  auto capture = bind("CAP.PRN", 76);
  REWIND(capture->file);
  READNEXT(capture->file);
  EXPECT_EQ(capture->text(), "ZZ" + std::string(74, 'a'));
  EXPECT_EQ(capture->file.lastLength(), 604u);
}

TEST_F(ReadNext, DosReadsPerLineStaySmall) {
  std::string bytes;
  constexpr int kLines = 400;
  for (int i = 0; i < kLines; ++i) bytes += std::string(70 + i % 7, 'q') + "\r\n";
  ASSERT_TRUE(dos.writeFile("CAP.PRN", bytes));
  auto capture = bind("CAP.PRN", 76);
  REWIND(capture->file);
  const int readsBefore = dos.calls(CallKind::Read);
  const int seeksBefore = dos.calls(CallKind::Seek);
  int lines = 0;
  while (!ATEND(capture->file)) {
    READNEXT(capture->file);
    ASSERT_EQ(code(), 0);
    ++lines;
  }
  EXPECT_EQ(lines, kLines);
  // About 78 bytes a line: two blocks of 50, and now and then a one-byte look-ahead.
  EXPECT_LE(dos.calls(CallKind::Read) - readsBefore, kLines * 2 + kLines / 10);
  EXPECT_LE(dos.calls(CallKind::Seek) - seeksBefore, kLines + kLines / 10);
}

TEST_F(ReadNext, EveryReadNeedsTheMemoryOfItsWorkBuffer) {
  // Only a line that a CR writes over uses the work buffer, but every read needs its memory.
  for (const std::string bytes : {"A\r\nB\r\n", "AB\rC\r\nD\r\n"}) {
    SCOPED_TRACE(bytes);
    platform::testing::FakeDos tight;
    FileContext tightContext{tight};
    ASSERT_TRUE(tight.writeFile("CAP.PRN", bytes));
    BoundFile capture(tightContext, "CAP.PRN", 80);
    REWIND(capture.file);
    READNEXT(capture.file);
    EXPECT_EQ(tightContext.errorCode(), 0);

    // Memory left, but no block as large as the work buffer.
    const std::size_t width = workBufferSize(80);
    while (tight.largestFreeBlock() >= width)
      ASSERT_NE(tight.allocate(tight.largestFreeBlock() - width / 2), nullptr);
    ASSERT_GT(tight.largestFreeBlock(), width / 4);
    capture.setRecord(kBefore);
    try {
      READNEXT(capture.file);
      FAIL() << "READNEXT went on without the memory for its work buffer";
    } catch (const Halted& halted) {
      EXPECT_EQ(halted.code, platform::kHaltNoMemory);
    }
    EXPECT_EQ(capture.text(), padded(kBefore, 80));
  }
}

TEST_F(ReadNext, FailingWorkBufferOfAnOverwrittenLineIsFatalHaltEight) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "AB\rC\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  capture->setRecord(kBefore);
  dos.failAllocation(1);
  try {
    READNEXT(capture->file);
    FAIL() << "READNEXT went on without its work buffer";
  } catch (const Halted& halted) {
    EXPECT_EQ(halted.code, platform::kHaltNoMemory);
  }
  EXPECT_EQ(capture->text(), padded(kBefore, 80));
}

TEST_F(ReadNext, RefusedDosReadGivesNoLineAndItsNumber) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  capture->setRecord(kBefore);
  // A write anywhere makes the bytes that REWIND saw stale, so the read asks DOS again.
  ASSERT_TRUE(dos.writeFile("OTHER.TXT", "x"));
  dos.failCall(CallKind::Read, 1, platform::kAccessDenied);
  READNEXT(capture->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_EQ(capture->text(), padded(kBefore, 80));
  EXPECT_TRUE(ATEND(capture->file));  // a failing device ends the data
  READNEXT(capture->file);            // the same place again
  EXPECT_EQ(capture->text(), padded("A", 80));
}

TEST_F(ReadNext, OnlyTheOpeningAndRefusedReadsAreTold) {
  // Whoever watches the steps hears of a file once as it opens and at each refusal; a line read
  // or the end of the data tells nothing.
  using Kind = FileContext::Step;
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\nB\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  READNEXT(capture->file);
  READNEXT(capture->file);
  READNEXT(capture->file);  // no line left
  EXPECT_EQ(toldOf(capture->file), (ToldSteps{{Kind::Opening, 0}, {Kind::Rewind, 0}}));
  REWIND(capture->file);                         // open already: positioned again only
  ASSERT_TRUE(dos.writeFile("OTHER.TXT", "x"));  // DOS is asked again at the next read
  dos.failCall(CallKind::Read, 1, platform::kCrcError);
  READNEXT(capture->file);
  EXPECT_EQ(toldOf(capture->file), (ToldSteps{{Kind::Opening, 0},
                                              {Kind::Rewind, 0},
                                              {Kind::Rewind, 0},
                                              {Kind::ReadRefused, platform::kCrcError}}));

  auto missing = bind("NONE.PRN");
  REWIND(missing->file);
  EXPECT_EQ(toldOf(missing->file),
            (ToldSteps{{Kind::Opening, 0}, {Kind::Rewind, platform::kFileNotFound}}));
}

TEST_F(ReadNext, ARefusedLookAheadIsTheReadsFailure) {
  // The line ends where the bytes DOS showed end, so the look-ahead after it asks DOS. The line
  // stands, but what follows it is not known: the error code and the read refusal say so.
  const std::string first(kReadAhead - 2, 'x');
  ASSERT_TRUE(dos.writeFile("CAP.PRN", first + "\r\nB\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  EXPECT_EQ(capture->file.readRefusal(), platform::kNoError);
  dos.failCall(CallKind::Read, 1, platform::kCrcError);
  READNEXT(capture->file);
  EXPECT_EQ(code(), platform::kCrcError);
  EXPECT_EQ(capture->text(), padded(first.substr(0, 80), 80));
  EXPECT_TRUE(ATEND(capture->file));
  EXPECT_EQ(capture->file.readRefusal(), platform::kCrcError);
  READNEXT(capture->file);  // DOS is asked again; the first refusal is kept
  EXPECT_EQ(capture->text(), padded("B", 80));
  EXPECT_EQ(capture->file.readRefusal(), platform::kCrcError);
  REWIND(capture->file);  // positioned again: nothing refused since
  EXPECT_EQ(capture->file.readRefusal(), platform::kNoError);
}

TEST_F(ReadNext, ARewindWhoseLookAheadIsRefusedGivesTheDosNumber) {
  // Not "end of file": the file may hold lines that DOS did not give.
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  dos.failCall(CallKind::Read, 1, platform::kAccessDenied);
  REWIND(capture->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_TRUE(ATEND(capture->file));
  EXPECT_EQ(capture->file.readRefusal(), platform::kAccessDenied);
}

TEST_F(ReadNext, ARowCutShortByARefusedReadIsNotTaken) {
  // A refused read in the middle of a line must not leave its first part as the line: that
  // would turn "IBM ... 112 1/2" into a plausible wrong price.
  ASSERT_TRUE(dos.writeFile("CAP.PRN", std::string(kReadAhead + 100, 'x') + "\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  capture->setRecord(kBefore);
  // The first bytes of the line were seen by REWIND; the rest takes another DOS read.
  dos.failCall(CallKind::Read, 1, platform::kAccessDenied);
  READNEXT(capture->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_EQ(capture->text(), padded(kBefore, 80));
}

}  // namespace
}  // namespace files::testing
