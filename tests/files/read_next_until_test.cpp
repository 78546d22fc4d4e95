// Reading up to the next line that holds a key must leave the file, its record and the error
// code exactly as the same reads one by one would: checked on random files full of near-miss
// headers (shifted, in small letters, after a tab, made by a CR, cut by Ctrl-Z or the end).
#include <random>
#include <string>
#include <vector>

#include "files/column_text.hpp"
#include "line_file_fixture.hpp"
#include "platform/ctrl_break.hpp"
#include "support/near_miss_capture.hpp"
#include "support/quote_table.hpp"

namespace files::testing {
namespace {

constexpr auto& kKey = test_support::kHeaderKey;

std::string randomCapture(std::mt19937& random) {
  return test_support::nearMissCapture(random, {.fewestLines = 0,
                                                .mostLines = 30,
                                                .cutStarts = false,
                                                .rareEnd = "",
                                                .sometimesPastTheEnd = true});
}

class ReadNextUntil : public LineFileTest {};

// Keys whose searched text has one, two or five characters (five: the quote table's key), and
// one whose second text may come after a tab that fills several columns.
using test_support::kOneCharacterKey;
using test_support::kTabbedKey;
using test_support::kTwoCharacterKey;

TEST_F(ReadNextUntil, LeavesWhatReadsOneByOneLeave) {
  std::mt19937 random(7);
  for (int round = 0; round < 1500; ++round) {
    const std::span<const ColumnText> keys[] = {kOneCharacterKey, kTwoCharacterKey, kKey,
                                                kTabbedKey};
    const std::span<const ColumnText> key = keys[round % 4];
    const std::string bytes = randomCapture(random);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(dos.writeFile("FAST.PRN", bytes));
    ASSERT_TRUE(dos.writeFile("SLOW.PRN", bytes));
    auto fast = bind("FAST.PRN", 76);
    auto slow = bind("SLOW.PRN", 76);
    REWIND(fast->file);
    REWIND(slow->file);
    READNEXT(fast->file);
    READNEXT(slow->file);

    for (int step = 0; !ATEND(slow->file); ++step) {
      ASSERT_LT(step, 1000);
      const bool holdsKey = fast->file.readNextUntil(LineKey{key});
      const FileState fastState = stateOf(*fast);
      do {
        READNEXT(slow->file);
      } while (code() == 0 && !ATEND(slow->file) && !holdsAll(slow->text(), key));
      const FileState slowState = stateOf(*slow);
      ASSERT_EQ(fastState.record, slowState.record) << "step " << step;
      ASSERT_EQ(fastState, slowState) << "step " << step;
      ASSERT_EQ(holdsKey, holdsAll(slow->text(), key)) << "step " << step;
    }
    ASSERT_TRUE(ATEND(fast->file));
  }
}

TEST_F(ReadNextUntil, StopsAfterOneReadWhenABreakIsPending) {
  ASSERT_TRUE(dos.writeFile("CAP.PRN", "first\r\nsecond\r\nthird\r\n          CLOSE     OPEN\r\n"));
  auto capture = bind("CAP.PRN", 76);
  REWIND(capture->file);
  READNEXT(capture->file);
  platform::raiseBreak();
  capture->file.readNextUntil(LineKey{kKey});
  EXPECT_TRUE(platform::takeBreak());
  EXPECT_EQ(capture->text(), padded("second", 76));
  capture->file.readNextUntil(LineKey{kKey});
  EXPECT_EQ(capture->text(), padded("          CLOSE     OPEN", 76));
  EXPECT_TRUE(ATEND(capture->file));
}

TEST_F(ReadNextUntil, OnAFileThatIsNotOpenIsOneFailedRead) {
  auto capture = bind("MISSING.PRN", 76);
  REWIND(capture->file);
  capture->setRecord("kept");
  capture->file.readNextUntil(LineKey{kKey});
  EXPECT_EQ(code(), kRecordNotAvailable);
  EXPECT_EQ(capture->text(), padded("kept", 76));
}

}  // namespace
}  // namespace files::testing
