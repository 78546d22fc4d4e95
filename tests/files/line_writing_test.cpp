// Writing line files: APPENDLINE, EMPTYFILE and CREATEFILE, and what failed writes leave.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "line_file_fixture.hpp"

namespace files::testing {
namespace {

using platform::testing::CallKind;

using Writing = LineFileTest;

struct AppendCase {
  const char* title;
  std::string record;
  std::string written;
};

void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.title;
}

class AppendLine : public LineFileTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendLine, WritesTheRecordWithoutTrailingBlanksThenCrLf) {
  ASSERT_TRUE(dos.writeFile("D", "OLD\r\n"));
  auto prices = bind("D.");
  prices->setRecord(GetParam().record);
  APPENDLINE(prices->file);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(dos.readFile("D"), "OLD\r\n" + GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Records, AppendLine,
    ::testing::Values(AppendCase{"OneCharacter", "X" + std::string(79, ' '), "X\r\n"},
                      AppendCase{"AllBlank", std::string(80, ' '), "\r\n"},
                      AppendCase{"LeadingBlanksKept", "  \"IBM\",3.5", "  \"IBM\",3.5\r\n"},
                      AppendCase{"FullRecord", std::string(80, 'Z'), std::string(80, 'Z') + "\r\n"},
                      AppendCase{"InnerBlanksKept", "A  B", "A  B\r\n"}),
    [](const auto& p) { return std::string(p.param.title); });

TEST_F(Writing, EveryPlaceOfTheLastNonBlankEndsTheLine) {
  // Records of 80, 13, 29, 32 and 41 characters, with the last non-blank at every place and
  // blanks before it. The writer checks the rest of the record in 16-byte pieces and looks for the
  // text's end within the first 32 characters in 16- and 8-byte steps from the end, so these
  // lengths give every kind of step, whole and partial.
  for (const std::size_t recordLength : {80, 13, 29, 32, 41}) {
    const std::string name = "LINES" + std::to_string(recordLength);
    ASSERT_TRUE(dos.writeFile(name, ""));
    auto file = bind(name, recordLength);
    std::string expected;
    for (std::size_t length = 0; length <= recordLength; ++length) {
      std::string text(length, ' ');
      for (std::size_t i = 0; i < length; ++i)
        if (i % 3 != 1 || i + 1 == length) text[i] = static_cast<char>('A' + i % 26);
      file->setRecord(text);
      APPENDLINE(file->file);
      ASSERT_EQ(code(), 0);
      expected += text + "\r\n";
    }
    EXPECT_EQ(dos.readFile(name), expected) << "record of " << recordLength;
  }
}

TEST_F(Writing, AppendGoesToTheEndWhereverReadingLeftOff) {
  ASSERT_TRUE(dos.writeFile("LOG", "ONE\r\nTWO\r\n"));
  auto file = bind("LOG");
  REWIND(file->file);
  READNEXT(file->file);
  file->setRecord("THREE");
  APPENDLINE(file->file);
  APPENDLINE(file->file);
  EXPECT_EQ(dos.readFile("LOG"), "ONE\r\nTWO\r\nTHREE\r\nTHREE\r\n");
  READNEXT(file->file);
  EXPECT_EQ(file->text(), padded("TWO", 80));
}

TEST_F(Writing, AppendToAMissingFileWritesNothing) {
  auto prices = bind("D.");
  prices->setRecord("X");
  APPENDLINE(prices->file);
  EXPECT_EQ(code(), platform::kFileNotFound);
  EXPECT_EQ(dos.readFile("D"), std::nullopt);
}

TEST_F(Writing, FailedTextWriteStillTriesTheLineEnd) {
  ASSERT_TRUE(dos.writeFile("D", "OLD\r\n"));
  auto prices = bind("D");
  prices->setRecord("X");
  dos.failCall(CallKind::Write, 1, platform::kInvalidHandle);
  APPENDLINE(prices->file);
  EXPECT_EQ(code(), platform::kInvalidHandle);
  EXPECT_EQ(dos.readFile("D"), "OLD\r\n\r\n");
}

TEST_F(Writing, FailedLineEndWriteGivesItsDosNumber) {
  ASSERT_TRUE(dos.writeFile("D", ""));
  auto prices = bind("D");
  prices->setRecord("X");
  dos.failCall(CallKind::Write, 2, platform::kAccessDenied);
  APPENDLINE(prices->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_EQ(dos.readFile("D"), "X");
  prices->setRecord("Y");
  APPENDLINE(prices->file);  // the next line clears the code
  EXPECT_EQ(code(), 0);
}

TEST_F(Writing, WriteThatDosTakesOnlyPartOfIsAccessDenied) {
  // The host's full device stands for a full disk.
  auto prices = bind("C:\\DEV\\FULL");
  prices->setRecord("X");
  APPENDLINE(prices->file);
  ASSERT_TRUE(prices->file.isOpen());
  EXPECT_EQ(code(), platform::kAccessDenied);
}

// EMPTYFILE and CREATEFILE alike empty an existing file that is not open, leave it open for
// writing but not positioned for reading, and the next line is its only one.
struct EmptyingCase {
  const char* title;
  void (*empty)(LineFile&);
  const char* name;
};

void PrintTo(const EmptyingCase& c, std::ostream* os) {
  *os << c.title;
}

class EmptiesAnExistingFile : public LineFileTest,
                              public ::testing::WithParamInterface<EmptyingCase> {};

TEST_P(EmptiesAnExistingFile, AndOpensItForTheNextLine) {
  ASSERT_TRUE(dos.writeFile("D", "OLD\r\nLINES\r\n"));
  auto prices = bind(GetParam().name);
  GetParam().empty(prices->file);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(prices->file.isOpen());
  EXPECT_FALSE(prices->file.isPositioned());
  EXPECT_EQ(dos.readFile("D"), "");
  prices->setRecord("NEW");
  APPENDLINE(prices->file);
  EXPECT_EQ(dos.readFile("D"), "NEW\r\n");
}

INSTANTIATE_TEST_SUITE_P(Steps, EmptiesAnExistingFile,
                         ::testing::Values(EmptyingCase{"EmptyFile", EMPTYFILE, "D"},
                                           EmptyingCase{"CreateFile", CREATEFILE, "D."}));

TEST_F(Writing, EmptyFileOnAMissingFileCreatesNothing) {
  auto prices = bind("D.");
  EMPTYFILE(prices->file);
  EXPECT_EQ(code(), platform::kFileNotFound);
  EXPECT_FALSE(prices->file.isOpen());
  EXPECT_EQ(dos.readFile("D"), std::nullopt);
}

TEST_F(Writing, EmptyFileRefusedByDosGivesItsNumber) {
  ASSERT_TRUE(dos.writeFile("D", "OLD\r\n"));
  auto prices = bind("D");
  APPENDLINE(prices->file);  // opened
  dos.failCall(CallKind::Write, 1, platform::kAccessDenied);
  EMPTYFILE(prices->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_EQ(dos.readFile("D"), "OLD\r\n\r\n");
}

TEST_F(Writing, NothingIsAppendedToAFileThatCouldNotBeEmptied) {
  // Its old lines stay: a line added after them would pass for one of this run's.
  ASSERT_TRUE(dos.writeFile("D", "OLD\r\n"));
  auto prices = bind("D");
  dos.failCall(CallKind::Write, 1, platform::kWriteProtected);
  EMPTYFILE(prices->file);
  EXPECT_EQ(code(), platform::kWriteProtected);
  CREATEFILE(prices->file);
  EXPECT_EQ(code(), platform::kWriteProtected);
  prices->setRecord("NEW");
  APPENDLINE(prices->file);
  EXPECT_EQ(code(), platform::kWriteProtected);
  EXPECT_FALSE(prices->file.isOpen());
  EXPECT_EQ(dos.readFile("D"), "OLD\r\n");
  EXPECT_EQ(prices->file.linesAppended(), 0u);
}

TEST_F(Writing, ARefusedCutOfANewFileIsTheCutsFailure) {
  // The file is made, then its cut is refused: the cut is told as what failed, not the making.
  auto prices = bind("D.");
  // CREATEFILE's writes: the cut (a write of 0 bytes) is the first.
  dos.failCall(CallKind::Write, 1, platform::kAccessDenied);
  CREATEFILE(prices->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_FALSE(prices->file.isOpen());
  EXPECT_EQ(toldOf(prices->file), (ToldSteps{{Step::CutFailed, platform::kAccessDenied}}));
  prices->setRecord("NEW");
  APPENDLINE(prices->file);
  EXPECT_EQ(dos.readFile("D"), "");
  // The line that is not written is told as well, with the cut's error.
  EXPECT_EQ(toldOf(prices->file), (ToldSteps{{Step::CutFailed, platform::kAccessDenied},
                                             {Step::AppendFailed, platform::kAccessDenied}}));
}

TEST_F(Writing, AFileThatCouldNotBeMadeGetsNoLaterLine) {
  // The line meant for it is lost; the next rows must not make the file and follow that loss.
  auto prices = bind("D.");
  dos.failCall(CallKind::Create, 1, platform::kTooManyOpenFiles);
  CREATEFILE(prices->file);
  EXPECT_EQ(code(), platform::kTooManyOpenFiles);
  prices->setRecord("FIRST");
  APPENDLINE(prices->file);
  CREATEFILE(prices->file);
  EXPECT_EQ(code(), platform::kTooManyOpenFiles);
  prices->setRecord("SECOND");
  APPENDLINE(prices->file);
  EXPECT_EQ(code(), platform::kTooManyOpenFiles);
  EXPECT_EQ(dos.readFile("D"), std::nullopt);
}

TEST_F(Writing, CreateFileOnAnOpenFileChangesNothing) {
  ASSERT_TRUE(dos.writeFile("D", "OLD\r\n"));
  auto prices = bind("D");
  EMPTYFILE(prices->file);
  prices->setRecord("KEEP");
  APPENDLINE(prices->file);
  CREATEFILE(prices->file);
  EXPECT_EQ(code(), kFileAlreadyOpen);
  EXPECT_TRUE(prices->file.isOpen());
  EXPECT_EQ(dos.readFile("D"), "KEEP\r\n");
}

TEST_F(Writing, CreateFileOnAReadOnlyFileLeavesItAlone) {
  ASSERT_TRUE(dos.writeFile("D", "OLD\r\n"));
  std::filesystem::permissions(std::filesystem::path(dos.hostDirectory()) / "D",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  auto prices = bind("D");
  CREATEFILE(prices->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_FALSE(prices->file.isOpen());
  EXPECT_EQ(dos.readFile("D"), "OLD\r\n");
}

TEST_F(Writing, CreateFileBlockedByASharingViolationCreatesNothing) {
  auto prices = bind("D");
  dos.failCall(CallKind::Open, 1, platform::kSharingViolation);
  CREATEFILE(prices->file);
  EXPECT_NE(code(), 0);
  EXPECT_FALSE(prices->file.isOpen());
  EXPECT_EQ(dos.calls(CallKind::Create), 0);
  EXPECT_EQ(dos.readFile("D"), std::nullopt);
}

// CREATEFILE that makes the file itself, with one create call.
struct CreateCase {
  const char* title;
  std::optional<std::string> existing;  // the file's bytes beforehand, if it exists
  std::optional<platform::DosVersion> version;
  const char* name;
};

void PrintTo(const CreateCase& c, std::ostream* os) {
  *os << c.title;
}

class CreateFile : public LineFileTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateFile, MakesTheFileEmptyWithOneCreate) {
  const CreateCase& c = GetParam();
  if (c.existing) {
    ASSERT_TRUE(dos.writeFile("D", *c.existing));
  }
  if (c.version) dos.setVersion(*c.version);
  auto prices = bind(c.name);
  CREATEFILE(prices->file);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(prices->file.isOpen());
  EXPECT_EQ(dos.readFile("D"), "");
  EXPECT_EQ(dos.calls(CallKind::Create), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFile,
    ::testing::Values(CreateCase{"AMissingFile", std::nullopt, std::nullopt, "D."},
                      // DOS 2 creates directly, over an existing file too.
                      CreateCase{"OnDosTwo", "OLD\r\n", platform::DosVersion{2, 11}, "D"}),
    [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace files::testing
