// The search for the next place that stops the passing over of lines, sixteen and thirty-two
// places at a time, must find exactly the place its plain twin finds byte by byte: compared
// from every line start of random captures whose near misses of the searched text fall on
// every place of a 16- and 32-byte step.
#include "files/byte_scans.hpp"

#include <random>
#include <string>
#include <vector>

#include "line_file_fixture.hpp"
#include "near_miss_lines.hpp"

namespace files::testing {
namespace {

constexpr ColumnText kKey[] = {{11, "CLOSE"}, {21, "OPEN"}};
// Keys whose searched text has one and two characters, and one whose second text a tab of
// several columns may come before: the lines of nearMissLines come near them too.
constexpr ColumnText kOneCharacterKey[] = {{3, "X"}};
constexpr ColumnText kTwoCharacterKey[] = {{2, "AB"}, {5, "L L"}};
constexpr ColumnText kTabbedKey[] = {{2, "AB"}, {9, "CD"}};

std::string randomCapture(std::mt19937& random) {
  const std::vector<std::string>& kLines = nearMissLines();
  std::string bytes;
  const int lines = std::uniform_int_distribution<int>(1, 40)(random);
  for (int i = 0; i < lines; ++i) {
    // A random cut of a random line shifts what follows to every place of a step.
    const std::string& line =
        kLines[std::uniform_int_distribution<std::size_t>(0, kLines.size() - 1)(random)];
    bytes += line.substr(std::uniform_int_distribution<std::size_t>(0, line.size())(random) / 4);
    const int end = std::uniform_int_distribution<int>(0, 9)(random);
    bytes += end < 7 ? "\r\n" : end < 9 ? "\n" : "\r";
  }
  return bytes;
}

TEST(SkipLinesTest, BothSearchesPassOverTheSameLines) {
  std::vector<std::size_t> widths = {16};
  if (detail::wideSearchAvailable()) widths.push_back(32);
  const std::span<const ColumnText> keys[] = {kKey, kOneCharacterKey, kTwoCharacterKey, kTabbedKey};
  std::mt19937 random(11);
  for (int round = 0; round < 800; ++round) {
    const Anchor anchor = anchorOf(keys[round % 4]);
    const std::string bytes = randomCapture(random);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t start = 0; start < bytes.size();
         start = bytes.find('\n', start) == std::string::npos ? bytes.size()
                                                              : bytes.find('\n', start) + 1) {
      const Stop plain = firstStopPlain(data + start, bytes.size() - start, anchor);
      for (const std::size_t width : widths) {
        const Stop fast =
            detail::firstStopSearching(data + start, bytes.size() - start, anchor, width);
        ASSERT_EQ(fast.place, plain.place)
            << "width " << width << ", round " << round << ", from " << start;
        ASSERT_EQ(fast.lineStart, plain.lineStart)
            << "width " << width << ", round " << round << ", from " << start;
      }
    }
  }
}

}  // namespace
}  // namespace files::testing
