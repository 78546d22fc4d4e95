// The start-up: the names settled from the parameter files, their display, and what happens
// to the capture and the price file before the scan.
#include <gtest/gtest.h>

#include <optional>

#include "run_fixture.hpp"
#include "support/crlf_lines.hpp"

namespace run::testing {
namespace {

// An empty optional means the file is not created at all, which is a different case from a file
// without a usable key. The expected names are written without padding, but a leading blank counts
// as part of the name.
struct NameCase {
  const char* label;
  std::optional<std::string> in;    // contents of IN, none: no file
  std::optional<std::string> outq;  // contents of OUTQ
  std::string inName;               // INNAME without its blank padding
  std::string outName;
};

class SettlingNames : public ::testing::TestWithParam<NameCase> {};

// Each case goes through startUp alone, without a scan, so the names and their display are checked
// before any capture line is read.
TEST_P(SettlingNames, TakesTheNameAfterAnExactKeyOrTheDefault) {
  const NameCase& c = GetParam();
  RunFixture f;
  if (c.in) f.dos.writeFile("IN", *c.in);
  if (c.outq) f.dos.writeFile("OUTQ", *c.outq);
  f.pc.key(0x1B, 0x01);  // for the end message, when no capture is there
  startUp(f.data);
  EXPECT_EQ(f.data.INNAME, c.inName);
  EXPECT_EQ(f.data.OUTNAME, c.outName);
  // Compares the stored characters themselves from the first one on, so a kept leading blank as in
  // " Q.PRN" has to be there. For an empty name this compares nothing.
  EXPECT_EQ(f.data.INNAME.view().substr(0, c.inName.size()), c.inName);
  // The fields show the first 22 characters, padded with blanks.
  EXPECT_EQ(f.pc.text(15, 28, 22), f.data.INNAME.view().substr(0, 22));
  EXPECT_EQ(f.pc.text(16, 28, 22), f.data.OUTNAME.view().substr(0, 22));
}

// Longer than both limits: 60 characters are kept in the name, and 22 of those show in the field.
const std::string k70 = std::string(70, 'N');

// The key counts at the very start of the first line, in all capitals or all small letters;
// "Input=" leaves the default standing. The NUL case gives its length, 9, because a string built
// from the bare literal would stop at the first NUL and be empty.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettlingNames,
    ::testing::Values(
        NameCase{"no files", std::nullopt, std::nullopt, "DJNR.PRN", "D."},
        NameCase{"capitals", "INPUT=QUOTES.PRN\r\n", "OUTPUT=PRICES.QIF\r\n", "QUOTES.PRN",
                 "PRICES.QIF"},
        NameCase{"small letters with a path", "input=C:\\DATA\\Q.PRN\r\n", "output=D:\\P.TXT\r\n",
                 "C:\\DATA\\Q.PRN", "D:\\P.TXT"},
        NameCase{"mixed case key", "Input=Q.PRN\r\n", "Output=P\r\n", "DJNR.PRN", "D."},
        NameCase{"blank before =", "INPUT =Q.PRN\r\n", "OUTPUT =P\r\n", "DJNR.PRN", "D."},
        NameCase{"leading blank", " INPUT=Q.PRN\r\n", " OUTPUT=P\r\n", "DJNR.PRN", "D."},
        NameCase{"key on the second line", "\r\nINPUT=Q.PRN\r\n", "\r\nOUTPUT=P\r\n", "DJNR.PRN",
                 "D."},
        NameCase{"blank after the key kept", "INPUT= Q.PRN\r\n", "OUTPUT= P\r\n", " Q.PRN", " P"},
        NameCase{"key alone", "INPUT=\r\n", "OUTPUT=\r\n", "", ""},
        NameCase{"no line end", "INPUT=Q.PRN", "OUTPUT=P", "Q.PRN", "P"},
        NameCase{"70 characters cut to 60", "INPUT=" + k70 + "\r\n", "OUTPUT=" + k70 + "\r\n",
                 std::string(60, 'N'), std::string(60, 'N')},
        NameCase{"NUL bytes and junk", std::string("\0\0INPUT=X", 9), std::string("\x1a", 1),
                 "DJNR.PRN", "D."}),
    [](const auto& testInfo) {
      // Test names may hold letters, digits and underscores, so "blank before =" becomes
      // "blank_before__". Labels must still differ after this change, or two cases would get the
      // same name.
      std::string name;
      for (char ch : std::string(testInfo.param.label))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// The default name "D." reaches the file D, and its old line must be gone although there is no
// capture to convert. The scripted key answers the end message.
TEST(StartUp, AnExistingPriceFileIsEmptiedEvenWhenNoQuoteTableFollows) {
  RunFixture f;
  f.dos.writeFile("D", "\"OLD\",1\r\n");
  f.pc.key(0x1B, 0x01);
  startUp(f.data);  // no capture at all
  scanCapture(f.data);
  // A missing file would not compare equal to "", so this checks both that D still exists and that
  // it is empty.
  EXPECT_EQ(f.dos.readFile("D"), "");
  EXPECT_EQ(f.pc.text(20, 3, 59), std::string(kEndMessage));
}

// The counterpart for a file that was not there: a run without quote tables must not leave an
// empty D behind.
TEST(StartUp, AMissingPriceFileStaysMissingWithoutQuoteTables) {
  RunFixture f;
  f.dos.writeFile("DJNR.PRN", test_support::crlfLines({"no quotes here", "none here either"}));
  f.pc.key(0x1B, 0x01);
  f.run();
  EXPECT_FALSE(f.dos.readFile("D").has_value());
}

// The file called NONE is there to show that the word is not used as a file name, even with blanks
// after it. Conversion goes on as usual: the table is found and its row displayed, while neither
// NONE nor D is written.
TEST(StartUp, OutputNoneInAnyCaseTouchesNoFile) {
  for (const char* word : {"none", "NONE", "NoNe", "none   "}) {
    RunFixture f;
    f.dos.writeFile("OUTQ", std::string("output=") + word + "\r\n");
    f.dos.writeFile("NONE", "keep\r\n");
    f.dos.writeFile("DJNR.PRN", test_support::crlfLines({"x", kHeader, "ABC        1.5"}));
    startUp(f.data);
    scanCapture(f.data);
    EXPECT_EQ(f.dos.readFile("NONE"), "keep\r\n") << word;
    EXPECT_FALSE(f.dos.readFile("D").has_value()) << word;
    EXPECT_EQ(f.data.FOUND, 1) << word;
    EXPECT_EQ(f.pc.text(20, 3, 14), "ABC        1.5") << word;  // still shown
  }
}

// With an extension the word is an ordinary name, so the row ABC with 1.5 arrives in NONE.X as a
// price line.
TEST(StartUp, NoneWithAnExtensionOrALeadingBlankIsAFileName) {
  RunFixture f;
  f.dos.writeFile("OUTQ", "OUTPUT=NONE.X\r\n");
  f.dos.writeFile("DJNR.PRN", test_support::crlfLines({"x", kHeader, "ABC        1.5"}));
  f.run();
  EXPECT_EQ(f.dos.readFile("NONE.X"), "\"ABC\",1.5\r\n");
}

// "q.prn" and ".\Q.PRN" are two spellings of one file. Opening it for output would empty the
// capture while it is being read, so the open has to fail with kFileAlreadyOpen, and the scan
// still finds the table.
TEST(StartUp, APriceFileNamingTheCaptureLeavesTheCaptureWhole) {
  RunFixture f;
  const std::string capture = test_support::crlfLines({"x", kHeader, "ABC        1.5"});
  f.dos.writeFile("Q.PRN", capture);
  f.dos.writeFile("IN", "INPUT=q.prn\r\n");
  f.dos.writeFile("OUTQ", "OUTPUT=.\\Q.PRN\r\n");
  f.run();
  EXPECT_EQ(f.dos.readFile("Q.PRN"), capture);
  EXPECT_EQ(f.data.FOUND, 1);
  EXPECT_EQ(f.files.errorCode(), files::kFileAlreadyOpen);
}

// The blank stays in the name, so the DJNR.PRN that does exist must not be read in its place.
// FOUND stays 0, and scriptDone shows that the end message took the scripted key.
TEST(StartUp, AnInvalidCaptureNameEndsWithTheEndMessage) {
  RunFixture f;
  f.dos.writeFile("IN", "INPUT= DJNR.PRN\r\n");  // a blank in front
  f.dos.writeFile("DJNR.PRN", test_support::crlfLines({"x", kHeader, "ABC        1.5"}));
  f.pc.key('q', 0x10);
  f.run();
  EXPECT_EQ(f.data.FOUND, 0);
  EXPECT_TRUE(f.pc.scriptDone());
}

}  // namespace
}  // namespace run::testing
