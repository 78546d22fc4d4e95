// The conversion of whole captures: every row form, the variables carried from row to row,
// and the price file byte for byte.
#include <gtest/gtest.h>

#include "run_fixture.hpp"
#include "support/crlf_lines.hpp"

namespace run::testing {
namespace {

// The rows of the worked example, each after a header of its own, and the lines they give.
const std::string kRows[] = {
    "ABC                                              52 3/8",
    "ABC                                               52 3/8",
    "ABC                                                52 3/8",
    "ABC                                              52",
    "ABC                                               3/8",
    "ABC                                              52 3/16",
    "ABC                                          123456",
    "XYZFX     12.345",
    "XYZFX     12.34                                  52 3/8",
};

const char kExpected[] =
    "\"ABC\",52.375\r\n"
    "\"ABC\",52.375\r\n"
    "\"ABC\",52.375\r\n"
    "\"ABC\",52\r\n"
    "\"ABC\",0.375\r\n"
    "\"ABC\",55\r\n"
    "\"ABC\",3456\r\n"
    "\"XYZFX\",12.345\r\n"
    "\"XYZFX\",12.34\r\n";

TEST(WorkedExample, EveryRowFormGivesItsPriceLine) {
  RunFixture f;
  std::string capture = "saved session\r\n";
  for (const auto& row : kRows) capture += kHeader + "\r\n" + row + "\r\n";
  f.dos.writeFile("DJNR.PRN", capture);
  f.run();
  EXPECT_EQ(f.dos.readFile("D"), kExpected);
  EXPECT_EQ(f.data.FOUND, 1);
  EXPECT_TRUE(f.pc.scriptDone());  // no key was waited for
}

TEST(WorkedExample, TheHeaderLineIsExactlyTwoWordsInTheirColumns) {
  struct Case {
    std::string header;
    bool converts;
  };
  const Case cases[] = {
      {kHeader, true},
      {"          close     open", false},
      {"           CLOSE     OPEN", false},  // shifted by one column
      {"          CLOSE      OPEN", false},  // OPEN elsewhere
      {"XXXXXXXXXXCLOSEXXXXXOPENXXXX", true},
  };
  for (const auto& c : cases) {
    RunFixture f;
    f.dos.writeFile("DJNR.PRN", test_support::crlfLines({"first", c.header, "ABC       12.5"}));
    if (!c.converts) f.pc.key('x', 0x2D);
    f.run();
    EXPECT_EQ(f.data.FOUND, c.converts ? 1 : 0) << c.header;
    const auto expected =
        c.converts ? std::optional<std::string>("\"ABC\",12.5\r\n") : std::nullopt;
    EXPECT_EQ(f.dos.readFile("D"), expected) << c.header;
  }
}

TEST(Scan, TheLineAfterAHeaderIsItsRowAndNeverAHeader) {
  RunFixture f;
  // Two headers in a row: the second is the first's row; the third line's row is converted.
  f.dos.writeFile("DJNR.PRN", test_support::crlfLines({"x", kHeader, kHeader, "DEF        1.5",
                                                       kHeader, "GHI        2.25"}));
  f.run();
  // The header read as a row has "." nowhere relevant: its fraction rules read blanks.
  EXPECT_EQ(f.dos.readFile("D"), "\"\",0\r\n\"GHI\",2.25\r\n");
}

TEST(Scan, TheFirstLineIsNeverTested) {
  RunFixture f;
  f.dos.writeFile("DJNR.PRN", test_support::crlfLines({kHeader, "ABC       1.5"}));
  f.pc.key(0x1B, 0x01);
  f.run();
  EXPECT_EQ(f.data.FOUND, 0);
  EXPECT_TRUE(f.pc.scriptDone());  // the end message waited for the key
}

TEST(Scan, AHeaderOnTheLastLineConvertsItself) {
  RunFixture f;
  f.dos.writeFile("DJNR.PRN", "first\r\n" + kHeader);
  f.run();
  EXPECT_EQ(f.data.FOUND, 1);
  // The header's columns 1 to 6 are blank; its columns 46 to 57 hold "LAST".
  EXPECT_EQ(f.dos.readFile("D"), "\"\",0\r\n");
}

TEST(Convert, RowsThatNoRuleReadsKeepThePreviousPrice) {
  RunFixture f;
  f.dos.writeFile("DJNR.PRN",
                  test_support::crlfLines(
                      {"x", kHeader, "AAA                                           XXXXXXXXX",
                       kHeader, "BBB                                               7 1/2", kHeader,
                       "CCC                                           XXXXXXXXX", kHeader,
                       "DDD                                                  52", kHeader,
                       "EEE                                               5 1/0", kHeader,
                       "FFF                                               5 1/x"}));
  f.run();
  EXPECT_EQ(f.dos.readFile("D"),
            "\"AAA\",0\r\n"  // first call: nothing ran, PRICE is still 0
            "\"BBB\",7.5\r\n"
            "\"CCC\",7.5\r\n"  // no rule ran: the last price stays
            "\"DDD\",0\r\n"    // 52 in columns 54-55: rules 1 and 2 read blanks
            "\"EEE\",5\r\n"    // a zero denominator counts 0
            "\"FFF\",5\r\n");  // so does one that is not a digit
}

}  // namespace
}  // namespace run::testing
