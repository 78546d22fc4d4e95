// The two searches of skipLines, sixteen and thirty-two places at a time, must pass over
// exactly the same lines: compared from every line start of random captures whose near
// misses of the searched text fall on every place of a 16- and 32-byte step.
#include "files/line_skipping.hpp"

#include <random>
#include <string>
#include <vector>

#include "line_file_fixture.hpp"
#include "near_miss_lines.hpp"

namespace files::testing {
namespace {

constexpr ColumnText kKey[] = {{11, "CLOSE"}, {21, "OPEN"}};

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

struct Skipped {
  bool any;
  std::uint64_t end;
  friend bool operator==(const Skipped&, const Skipped&) = default;
};

Skipped skippedOf(const SkippedLines& lines) {
  return {lines.any, lines.end};
}

class SkipLinesTest : public LineFileTest {};

TEST_F(SkipLinesTest, BothSearchesPassOverTheSameLines) {
  if (!detail::wideSearchAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
  const Anchor anchor = anchorOf(kKey);
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    const std::string bytes = randomCapture(random);
    ASSERT_TRUE(dos.writeFile("CAP.PRN", bytes));
    const auto handle =
        dos.open("CAP.PRN", platform::Access::ReadOnly, platform::Sharing::DenyNone);
    ASSERT_TRUE(handle);
    HeldView held(dos);
    held.bind(*handle);
    ASSERT_TRUE(held.from(0));
    for (std::size_t start = 0; start < bytes.size();
         start = bytes.find('\n', start) == std::string::npos ? bytes.size()
                                                              : bytes.find('\n', start) + 1) {
      const Skipped narrow = skippedOf(detail::skipLinesSearching(held, start, anchor, false));
      const Skipped wide = skippedOf(detail::skipLinesSearching(held, start, anchor, true));
      ASSERT_EQ(narrow, wide) << "round " << round << ", from " << start;
    }
    dos.close(*handle);
  }
}

}  // namespace
}  // namespace files::testing
