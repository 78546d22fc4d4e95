// Opening line files: name checks, the order of access modes, DOS errors, the open-file
// register that keeps one physical file from being open through two line files, and closing
// every file at the end of the run.
#include <filesystem>
#include <string>
#include <vector>

#include "line_file_fixture.hpp"
#include "platform/process_end.hpp"

namespace files::testing {
namespace {

using platform::testing::CallKind;
namespace fs = std::filesystem;

using Opening = LineFileTest;

// A failed REWIND leaves its DOS code in the context and the file closed. The read that follows
// reports its own code, kRecordNotAvailable, and leaves the record alone; ATEND is true on a
// closed file, so a loop that runs until ATEND ends.
TEST_F(Opening, MissingFileStaysClosed) {
  auto capture = bind("DJNR.PRN", 76);
  capture->setRecord("PREVIOUS");
  REWIND(capture->file);
  EXPECT_EQ(code(), platform::kFileNotFound);
  EXPECT_FALSE(capture->file.isOpen());
  READNEXT(capture->file);
  EXPECT_EQ(code(), kRecordNotAvailable);
  EXPECT_TRUE(ATEND(capture->file));
  EXPECT_EQ(capture->text(), padded("PREVIOUS", 76));
}

TEST_F(Opening, MissingDirectoryIsPathNotFound) {
  auto capture = bind("NODIR\\DJNR.PRN");
  REWIND(capture->file);
  EXPECT_EQ(code(), platform::kPathNotFound);
  EXPECT_FALSE(capture->file.isOpen());
}

// Each of the three access modes fails with a different number, so code() shows which one was
// kept: the third, not the first. The count of 3 also proves that REWIND does not go on to a
// fourth try.
TEST_F(Opening, ErrorOfTheLastAccessModeTriedIsKept) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  dos.failCall(CallKind::Open, 1, platform::kTooManyOpenFiles);
  dos.failCall(CallKind::Open, 2, platform::kInvalidAccess);
  dos.failCall(CallKind::Open, 3, platform::kAccessDenied);
  REWIND(capture->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_FALSE(capture->file.isOpen());
  EXPECT_EQ(dos.calls(CallKind::Open), 3);
}

TEST_F(Opening, ReadOnlyFileIsOpenedForReading) {
  // With the write permission gone, REWIND can succeed only through an access mode that merely
  // reads. The file then stays open, and the refusal shows up later, in each operation that would
  // write.
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "KEEP\r\n"));
  fs::permissions(fs::path(dos.hostDirectory()) / "CAP.PRN",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  auto file = bind("CAP.PRN");
  REWIND(file->file);
  ASSERT_TRUE(file->file.isOpen());
  READNEXT(file->file);
  EXPECT_EQ(file->text(), padded("KEEP", 80));
  file->setRecord("X");
  APPENDLINE(file->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EMPTYFILE(file->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_EQ(dos.readFile("CAP.PRN"), "KEEP\r\n");
}

// Only REWIND has its exact code checked here; for the operations that write, any error will do.
// What counts is that EMPTYFILE and CREATEFILE leave the directory standing and the record
// unchanged.
TEST_F(Opening, DirectoryIsNotALineFile) {
  fs::create_directory(fs::path(dos.hostDirectory()) / "QUOTES");
  auto file = bind("QUOTES");
  file->setRecord("PREVIOUS");
  REWIND(file->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_TRUE(ATEND(file->file));
  READNEXT(file->file);
  EXPECT_EQ(code(), kRecordNotAvailable);
  APPENDLINE(file->file);
  EXPECT_NE(code(), 0);
  EMPTYFILE(file->file);
  EXPECT_NE(code(), 0);
  CREATEFILE(file->file);
  EXPECT_NE(code(), 0);
  EXPECT_FALSE(file->file.isOpen());
  EXPECT_TRUE(fs::is_directory(fs::path(dos.hostDirectory()) / "QUOTES"));
  EXPECT_EQ(file->text(), padded("PREVIOUS", 80));
}

class InvalidName : public LineFileTest, public ::testing::WithParamInterface<std::string> {};

// The name check must come before any DOS call: no Open, no Create, and nothing left in the host
// directory. The file stays closed after each refusal, so every operation in the loop has to check
// the name anew.
TEST_P(InvalidName, IsRefusedBeforeDosIsAsked) {
  auto file = bind(GetParam());
  for (auto operation : {REWIND, EMPTYFILE, CREATEFILE, APPENDLINE}) {
    operation(file->file);
    EXPECT_EQ(code(), kInvalidName);
    EXPECT_FALSE(file->file.isOpen());
  }
  EXPECT_EQ(dos.calls(CallKind::Open), 0);
  EXPECT_EQ(dos.calls(CallKind::Create), 0);
  EXPECT_TRUE(fs::is_empty(dos.hostDirectory()));
}

// No naming function is passed, so the cases are numbered from 0 in this order; characters such as
// * could not stand in a test name.
INSTANTIATE_TEST_SUITE_P(Characters, InvalidName,
                         ::testing::Values(" OUT.PRN", "OUT PRN", "A/B", "A*", "A?", "A+B", "A,B",
                                           "A;B", "A=B", "A[1]", "A|B", "A<B", "A>B", "A\"B", "A^B",
                                           "A~B", "A\tB", "A\x01", "A\x80", "A\xe9"));

TEST_F(Opening, EveryAllowedPunctuationMarkPasses) {
  auto file = bind("#$%&'()!-.@_{}`");
  CREATEFILE(file->file);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(file->file.isOpen());
}

// REWIND on an open file only goes back to the first line. If it looked at the name again, the
// record would be TWO.
TEST_F(Opening, NameIsReadOnlyWhenTheFileIsOpened) {
  ASSERT_TRUE(dos.writeFile("FIRST", "ONE\r\n"));
  ASSERT_TRUE(dos.writeFile("SECOND", "TWO\r\n"));
  auto file = bind("FIRST");
  REWIND(file->file);
  file->rename("SECOND");
  REWIND(file->file);
  READNEXT(file->file);
  EXPECT_EQ(file->text(), padded("ONE", 80));
}

// The counterpart of the test above: a failed open leaves nothing held, so the next REWIND opens
// from the start and takes the name as it is then.
TEST_F(Opening, FailedOpenIsRetriedWithTheNameOfTheMoment) {
  ASSERT_TRUE(dos.writeFile("SECOND", "TWO\r\n"));
  auto file = bind("FIRST");
  REWIND(file->file);
  EXPECT_EQ(code(), platform::kFileNotFound);
  file->rename("SECOND");
  REWIND(file->file);
  READNEXT(file->file);
  EXPECT_EQ(file->text(), padded("TWO", 80));
}

// Ways of naming the capture "cap.prn" again for the price file.
class SameFileTwice : public LineFileTest, public ::testing::WithParamInterface<int> {
 protected:
  std::string spelling() {
    switch (GetParam()) {
      case 0:
        return "CAP.PRN";
      case 1:
        return "C:" + dos.currentDirectory() + "\\Cap.Prn";
      case 2:
        return ".\\cap.prn";
      default:
        // The link needs its target, so cap.prn must exist before this is called, and a second
        // call in one test would throw because OTHER.PRN is already there. Comparing paths cannot
        // find this case; only the identity of the physical file can.
        fs::create_hard_link(fs::path(dos.hostDirectory()) / "cap.prn",
                             fs::path(dos.hostDirectory()) / "OTHER.PRN");
        return "OTHER.PRN";
    }
  }
};

TEST_P(SameFileTwice, SecondLineFileIsRefusedAndTheCaptureKept) {
  const std::string bytes = "HEADER\r\nROW\r\n";
  ASSERT_TRUE(dos.writeFile("cap.prn", bytes));
  auto capture = bind("cap.prn", 76);
  REWIND(capture->file);
  ASSERT_EQ(code(), 0);
  auto prices = bind(spelling());
  prices->setRecord("PRICE");

  // EMPTYFILE and CREATEFILE would destroy the capture's bytes if the register were asked too
  // late, which is why the bytes are compared after the loop. A refused file must not leave an
  // entry either, so the register still holds one.
  for (auto operation : {EMPTYFILE, CREATEFILE, APPENDLINE, REWIND}) {
    operation(prices->file);
    EXPECT_EQ(code(), kFileAlreadyOpen);
    EXPECT_FALSE(prices->file.isOpen());
  }
  EXPECT_EQ(dos.readFile("cap.prn"), bytes);
  EXPECT_EQ(context.openFiles().size(), 1u);
  READNEXT(capture->file);
  EXPECT_EQ(capture->text(), padded("HEADER", 76));
}

std::string spellingName(const ::testing::TestParamInfo<int>& info) {
  // The order follows the case numbers in spelling(): 3 takes the default branch there and is
  // named HardLink. A new spelling needs a name here too, or the index runs past the array.
  static const char* const kNames[] = {"Capitals", "FullPath", "DotDirectory", "HardLink"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Spellings, SameFileTwice, ::testing::Values(0, 1, 2, 3), spellingName);

TEST_F(Opening, OpenFilesAreListedByFullPathInCapitals) {
  ASSERT_TRUE(dos.writeFile("in", "INPUT=x\r\n"));
  auto in = bind("in");
  auto prices = bind("prices.prn");
  REWIND(in->file);
  CREATEFILE(prices->file);
  const std::string dir = "C:" + dos.currentDirectory();
  std::string upper;
  // Only a to z are changed, by 32: 'a' (97) becomes 'A' (65). Other bytes of the path stay as
  // they are.
  for (char ch : dir) upper += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
  EXPECT_EQ(context.openFiles(),
            (std::vector<std::string>{upper + "\\IN", upper + "\\PRICES.PRN"}));
}

TEST_F(Opening, RegisterGrowsPastItsFirstBlock) {
  std::vector<std::unique_ptr<BoundFile>> many;
  for (int i = 0; i < 9; ++i) {
    // The vector keeps all nine line files alive, and so open at the same time.
    many.push_back(bind("F" + std::to_string(i)));
    CREATEFILE(many.back()->file);
    ASSERT_EQ(code(), 0) << i;
  }
  EXPECT_EQ(context.openFiles().size(), 9u);
  many[4].reset();  // a line file that goes away leaves the register
  EXPECT_EQ(context.openFiles().size(), 8u);
  auto again = bind("F4");
  REWIND(again->file);
  // F4 was created but never written, so REWIND finds no data. Had the old entry stayed in the
  // register, the code would be kFileAlreadyOpen.
  EXPECT_EQ(code(), kEndOfFile);
  EXPECT_TRUE(again->file.isOpen());
}

class RegisterOutOfMemory : public LineFileTest, public ::testing::WithParamInterface<int> {};

// Memory runs out when DOS has already opened the file, so the handle must be closed before the
// halt: exactly one Close, and no entry left half made.
TEST_P(RegisterOutOfMemory, IsFatalHaltEightWithTheHandleClosed) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  dos.failAllocation(GetParam());  // the register's block, or the entry's path
  try {
    REWIND(capture->file);
    // FAIL leaves the test at once, so the checks below run only after a halt.
    FAIL() << "opening went on without a register entry";
  } catch (const Halted& halted) {
    EXPECT_EQ(halted.code, platform::kHaltNoMemory);
  }
  EXPECT_FALSE(capture->file.isOpen());
  EXPECT_EQ(dos.calls(CallKind::Close), 1);
  EXPECT_TRUE(context.openFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Allocations, RegisterOutOfMemory, ::testing::Values(1, 2));

TEST_F(Opening, CloseAllClosesEveryFileAndFreesTheirPlaces) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  auto prices = bind("OUT.PRN");
  REWIND(capture->file);
  CREATEFILE(prices->file);
  // Both line files still exist here, so it is the context that closes them, not their
  // destructors.
  context.closeAll();
  EXPECT_FALSE(capture->file.isOpen());
  EXPECT_FALSE(prices->file.isOpen());
  EXPECT_TRUE(ATEND(capture->file));
  EXPECT_TRUE(context.openFiles().empty());
  auto sameAsCapture = bind("cap.prn");
  REWIND(sameAsCapture->file);  // no longer held
  EXPECT_EQ(code(), 0);
}

TEST_F(Opening, EndOfTheRunClosesOpenFiles) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "A\r\n"));
  auto capture = bind("CAP.PRN");
  REWIND(capture->file);
  // Taken after REWIND, so that only closes made by the end handlers are counted.
  const int closesBefore = dos.calls(CallKind::Close);
  platform::runEndHandlers();
  EXPECT_FALSE(capture->file.isOpen());
  EXPECT_EQ(dos.calls(CallKind::Close), closesBefore + 1);
}

}  // namespace
}  // namespace files::testing
