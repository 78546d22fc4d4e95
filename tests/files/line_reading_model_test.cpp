// Reading checked against the plain model of the line rules. Random files of letters, blanks,
// CR, LF, tabs and Ctrl-Z, read line by line, must give the records and end flags that the rules
// give when followed byte by byte. The way that scans many bytes at once must agree with them
// everywhere in a line, whatever the line's length.
#include <random>
#include <string>
#include <vector>

#include "line_file_fixture.hpp"
#include "support/line_model.hpp"

namespace files::testing {
namespace {

std::string randomFile(std::mt19937& random) {
  static constexpr char kAlphabet[] = {'a', 'b', ' ', '7', '\r', '\n', '\t', '\x1a', '\0'};
  std::string bytes;
  const int lines = std::uniform_int_distribution<int>(0, 12)(random);
  for (int l = 0; l < lines; ++l) {
    // Mostly short lines, some past the record, now and then past the work buffer.
    const int kind = std::uniform_int_distribution<int>(0, 19)(random);
    const int length = kind == 0 ? std::uniform_int_distribution<int>(500, 700)(random)
                                 : std::uniform_int_distribution<int>(0, 100)(random);
    const bool sparse = std::uniform_int_distribution<int>(0, 1)(random) == 0;
    for (int i = 0; i < length; ++i) {
      const int pick = std::uniform_int_distribution<int>(0, 99)(random);
      if (sparse && pick < 97)
        bytes += kAlphabet[pick % 4];
      else
        bytes += kAlphabet[static_cast<std::size_t>(pick) % sizeof kAlphabet];
    }
    const int end = std::uniform_int_distribution<int>(0, 9)(random);
    bytes += end < 6 ? "\r\n" : end < 9 ? "\n" : "";
  }
  return bytes;
}

using LineReadingModel = LineFileTest;

TEST_F(LineReadingModel, RandomFilesReadAsTheRulesSay) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    const std::string bytes = randomFile(random);
    const std::size_t recordLength = round % 2 == 0 ? 76 : 80;
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(dos.writeFile("CAP.PRN", bytes));
    auto capture = bind("CAP.PRN", recordLength);
    REWIND(capture->file);
    ASSERT_EQ(ATEND(capture->file), test_support::modelAtEnd(bytes, 0));

    std::string expected(recordLength, ' ');
    std::size_t at = 0;
    for (int line = 0; !ATEND(capture->file); ++line) {
      ASSERT_LT(line, 10000);
      const auto read = test_support::modelRead(bytes, at, recordLength);
      READNEXT(capture->file);
      ASSERT_TRUE(read);
      at = read->next;
      ASSERT_EQ(capture->text(), read->record) << "line " << line;
      ASSERT_EQ(ATEND(capture->file), test_support::modelAtEnd(bytes, at)) << "line " << line;
    }
  }
}

}  // namespace
}  // namespace files::testing
