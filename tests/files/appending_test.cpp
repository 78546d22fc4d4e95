// Adding to a file that is kept: making it without cutting it (openToAppend), ending a last
// line that was left open (endLastLine), LF line ends, and telling a plain file from a stream
// (an opening the context tells).
#include <string>

#include "line_file_fixture.hpp"

namespace files::testing {
namespace {

using platform::testing::CallKind;

using Appending = LineFileTest;

TEST_F(Appending, OpenToAppendKeepsWhatTheFileHoldsAndMakesAMissingOne) {
  ASSERT_TRUE(dos.writeFile("KEPT", "old\r\n"));
  auto kept = bind("KEPT");
  openToAppend(kept->file);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(kept->file.isOpen());
  kept->setRecord("new");
  APPENDLINE(kept->file);
  EXPECT_EQ(dos.readFile("KEPT"), "old\r\nnew\r\n");

  auto made = bind("MADE");
  openToAppend(made->file);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(dos.readFile("MADE"), "");
}

TEST_F(Appending, OpenToAppendRefusesWhatCannotBeOpenedAndLeavesItClosed) {
  ASSERT_TRUE(dos.writeFile("CAPTURE", "rows\r\n"));
  auto capture = bind("CAPTURE");
  REWIND(capture->file);
  auto same = bind("capture");
  openToAppend(same->file);
  EXPECT_EQ(code(), kFileAlreadyOpen);
  EXPECT_FALSE(same->file.isOpen());
  EXPECT_EQ(dos.readFile("CAPTURE"), "rows\r\n");

  auto blank = bind("A B");
  openToAppend(blank->file);
  EXPECT_EQ(code(), kInvalidName);

  auto refused = bind("NEW");
  dos.failCall(CallKind::Create, 1, platform::kAccessDenied);
  openToAppend(refused->file);
  EXPECT_EQ(code(), platform::kAccessDenied);
  EXPECT_FALSE(refused->file.isOpen());
  EXPECT_EQ(toldOf(refused->file), (ToldSteps{{Step::CreateFailed, platform::kAccessDenied}}));
}

TEST_F(Appending, EndLastLineAddsALineEndOnlyWhereTheLastLineLacksOne) {
  struct Case {
    const char* held;
    LineFile::LineEnd end;
    const char* after;
  } cases[] = {
      {"", LineFile::LineEnd::Lf, ""},
      {"a\n", LineFile::LineEnd::Lf, "a\n"},
      {"a\r\n", LineFile::LineEnd::CrLf, "a\r\n"},
      {"a", LineFile::LineEnd::Lf, "a\n"},
      {"a", LineFile::LineEnd::CrLf, "a\r\n"},
      {"a\r", LineFile::LineEnd::Lf, "a\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "F" + std::to_string(++n);
    ASSERT_TRUE(dos.writeFile(name, c.held));
    auto file = bind(name);
    file->file.setLineEnd(c.end);
    endLastLine(file->file);
    EXPECT_EQ(code(), 0) << c.held;
    EXPECT_EQ(dos.readFile(name), c.after) << c.held;
    // A line end alone is not one of the file's lines.
    EXPECT_EQ(file->file.linesAppended(), 0u);
  }
}

TEST_F(Appending, LfLineEndsEndEveryLineAppended) {
  auto file = bind("UNIX");
  file->file.setLineEnd(LineFile::LineEnd::Lf);
  CREATEFILE(file->file);
  file->setRecord("P 2027-01-02 IBM 112.5 USD");
  APPENDLINE(file->file);
  file->setRecord("");
  APPENDLINE(file->file);
  EXPECT_EQ(dos.readFile("UNIX"), "P 2027-01-02 IBM 112.5 USD\n\n");
  EXPECT_EQ(file->file.linesAppended(), 2u);
}

TEST_F(Appending, APlainFileHasADateAndTheNullDeviceHasNone) {
  ASSERT_TRUE(dos.writeFile("PLAIN", "x\r\n"));
  auto plain = bind("PLAIN");
  EXPECT_TRUE(isPlainFile(plain->file));
  const auto written = lastWritten(plain->file);
  ASSERT_TRUE(written.has_value());
  EXPECT_GE(written->year, 2000);

  auto device = bind("NUL");
  EXPECT_FALSE(isPlainFile(device->file));
  EXPECT_FALSE(lastWritten(device->file).has_value());

  auto missing = bind("MISSING");
  EXPECT_FALSE(isPlainFile(missing->file));
  EXPECT_EQ(code(), platform::kFileNotFound);

  // Each opening is told once, with what it came to; asking again of an open file tells nothing.
  EXPECT_TRUE(isPlainFile(plain->file));
  EXPECT_EQ(toldOf(plain->file), (ToldSteps{{Step::Opened, 0}}));
  EXPECT_EQ(toldOf(device->file), (ToldSteps{{Step::Opened, 0}}));
  EXPECT_EQ(toldOf(missing->file), (ToldSteps{{Step::Opened, platform::kFileNotFound}}));
}

}  // namespace
}  // namespace files::testing
