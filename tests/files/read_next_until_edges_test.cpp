// Reading up to the next line that holds a key, at the places where passing over lines could go
// wrong: a header, CR, Ctrl-Z, tab or long line across the end of what DOS shows in one piece
// (64 KiB); NUL and bytes from 128 up; empty lines and lines of only CR; records shorter than the
// key's columns, or too long for the record copy 16 bytes at a time (at most 127 characters);
// and a file that grows between reads. Every step must leave what the reads one by one leave,
// and those must be what the line rules give byte by byte.
#include <functional>
#include <string>
#include <vector>

#include "files/column_text.hpp"
#include "line_file_fixture.hpp"
#include "platform/testing/fake_dos.hpp"
#include "support/line_model.hpp"
#include "support/quote_table.hpp"

namespace files::testing {
namespace {

constexpr auto& kKey = test_support::kHeaderKey;
constexpr std::size_t kBlock = 64 * 1024;
const std::string& kHeader = test_support::kHeaderLine;

class ReadNextUntilEdges : public LineFileTest {
 protected:
  // The reads one by one up to the key, each checked against the rules.
  void readOneByOne(BoundFile& slow, const std::string& bytes, std::size_t& modelAt) {
    do {
      const auto line = test_support::modelRead(bytes, modelAt, slow.record.size());
      READNEXT(slow.file);
      if (!line) break;
      ASSERT_EQ(slow.text(), line->record) << "the line at byte " << modelAt;
      modelAt = line->next;
      ASSERT_EQ(ATEND(slow.file), test_support::modelAtEnd(bytes, modelAt));
    } while (code() == 0 && !ATEND(slow.file) && !holdsAll(slow.text(), kKey));
  }

  // The whole file, step by step, both ways.
  void expectSameReads(const std::string& bytes, std::size_t recordLength) {
    ASSERT_TRUE(dos.writeFile("FAST.PRN", bytes));
    ASSERT_TRUE(dos.writeFile("SLOW.PRN", bytes));
    auto fast = bind("FAST.PRN", recordLength);
    auto slow = bind("SLOW.PRN", recordLength);
    REWIND(fast->file);
    REWIND(slow->file);
    std::size_t modelAt = 0;
    READNEXT(fast->file);
    READNEXT(slow->file);
    if (const auto first = test_support::modelRead(bytes, 0, recordLength)) modelAt = first->next;
    for (int step = 0; !ATEND(slow->file); ++step) {
      ASSERT_LT(step, 100000);
      const bool holdsKey = fast->file.readNextUntil(LineKey{kKey});
      readOneByOne(*slow, bytes, modelAt);
      if (HasFatalFailure()) return;
      ASSERT_EQ(stateOf(*fast), stateOf(*slow)) << "step " << step;
      ASSERT_EQ(holdsKey, holdsAll(slow->text(), kKey)) << "step " << step;
    }
    EXPECT_TRUE(ATEND(fast->file));
  }
};

// Plain lines and near misses of a header, none of which holds the key.
std::string filler(std::size_t upTo) {
  static const std::vector<std::string> kLines = {
      "IBM    112.500   110.250",
      "          close     open",
      "           CLOSE     OPEN",
      "CLOSE     CLOSE     OPE",
      "\t\tCLOSE     OPEN",
      "PRESS RETURN TO CONTINUE",
      "",
  };
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < upTo; ++i) bytes += kLines[i % kLines.size()] + "\r\n";
  return bytes;
}

// A capture where byte `mark` of `probe` stands at offset `at`: filler lines first (the last
// one stretched to fit), then the probe, more filler, a header and its quote line.
std::string placed(const std::string& probe, std::size_t mark, std::size_t at) {
  std::string bytes = filler(at - mark - 200);
  bytes += std::string(at - mark - bytes.size() - 2, 'f') + "\r\n";
  bytes += probe;
  bytes += filler(bytes.size() + 3000);
  return bytes + kHeader + "\r\nXYZ  5.250\r\n";
}

struct Probe {
  const char* title;
  std::string bytes;
  std::size_t mark;  // the byte of the probe that is moved across the end of the block
};

TEST_F(ReadNextUntilEdges, ProbesAcrossTheEndOfA64KiBBlock) {
  const std::string nulHigh = std::string("\0\x80\xff", 3) + "       CLOSE     OPEN\r\n";
  const std::string longHeader = kHeader + std::string(600, 'W') + "\r\n";
  const std::vector<Probe> probes = {
      {"header, its LF", kHeader + "\r\n", kHeader.size() + 1},
      {"header, its C of CLOSE", kHeader + "\r\n", 10},
      {"header, its N of OPEN", kHeader + "\r\n", 23},
      {"CR of a CR LF", "abc\r\nq\r\n", 3},
      {"inner CR before a header", std::string(25, 'x') + "\r" + kHeader + "\r\nq\r\n", 25},
      {"inner CR that makes a header", "xxxxxxxxxxxxxSE     OPEN\rxxxxxxxxxxCLO\r\nq\r\n", 24},
      {"Ctrl-Z after an LF", "last\r\n\x1a" + kHeader + "\r\n", 6},
      {"Ctrl-Z inside a line", "la\x1ast\r\n", 2},
      {"header after tabs", "\t  CLOSE     OPEN\r\nq\r\n", 3},
      {"header with NUL and high bytes", nulHigh + "q\r\n", 10},
      {"header longer than the work buffer", longHeader + "q\r\n", 300},
      {"empty lines and a line of only CR", "\r\n\n\r\n\r\r\n" + kHeader + "\r\nq\r\n", 3},
  };
  for (const Probe& probe : probes) {
    // Around the end of the block, and once well inside it.
    std::vector<std::size_t> places = {kBlock / 2};
    for (std::size_t at = kBlock - 6; at <= kBlock + 6; ++at) places.push_back(at);
    for (const std::size_t at : places) {
      SCOPED_TRACE(std::string(probe.title) + " at " + std::to_string(at));
      const std::string bytes = placed(probe.bytes, probe.mark, at);
      ASSERT_EQ(bytes[at], probe.bytes[probe.mark]);
      expectSameReads(bytes, 76);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(ReadNextUntilEdges, RecordsShorterThanTheKeyOrLongerThanTheWideCopy) {
  const std::string capture = filler(400) + kHeader + "\r\nq\r\n" + filler(900) + "\t\t  OPEN\r\n" +
                              std::string(10, 'a') + "CLOSE" + std::string(300, 'b') + "\r\n" +
                              kHeader + "\r\nlast";
  for (const std::size_t length : {1, 12, 13, 15, 16, 24, 76, 127, 128, 200}) {
    SCOPED_TRACE("record of " + std::to_string(length));
    expectSameReads(capture, length);
    if (HasFatalFailure()) return;
  }
}

// A file that grows after its last line has been read, by this program or another one.
TEST_F(ReadNextUntilEdges, AFileThatGrowsBetweenReads) {
  const std::string start = "first\r\nsecond\r\nthi";
  const std::string more = "rd\r\nplain\r\n" + kHeader + "\r\nq\r\nplain\r\nend";
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> writers = {
      {"through DOS",
       [&](const std::string& name) {
         const auto handle =
             dos.open(name, platform::Access::ReadWrite, platform::Sharing::DenyNone);
         ASSERT_TRUE(handle);
         ASSERT_TRUE(dos.seek(*handle, 0, platform::SeekFrom::End));
         ASSERT_TRUE(dos.write(*handle, std::as_bytes(std::span(more))));
         ASSERT_TRUE(dos.close(*handle));
       }},
      {"by another program", [&](const std::string& name) { dos.writeFile(name, start + more); }},
  };
  for (const auto& [how, grow] : writers) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(dos.writeFile("FAST.PRN", start));
    ASSERT_TRUE(dos.writeFile("SLOW.PRN", start));
    auto fast = bind("FAST.PRN", 76);
    auto slow = bind("SLOW.PRN", 76);
    REWIND(fast->file);
    REWIND(slow->file);
    for (int step = 0; step < 6; ++step) {
      if (step == 2) {
        grow("FAST.PRN");
        grow("SLOW.PRN");
      }
      fast->file.readNextUntil(LineKey{kKey});
      do {
        READNEXT(slow->file);
      } while (code() == 0 && !ATEND(slow->file) && !holdsAll(slow->text(), kKey));
      ASSERT_EQ(stateOf(*fast), stateOf(*slow)) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace files::testing
