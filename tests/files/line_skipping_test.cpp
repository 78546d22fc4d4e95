// While the scan passes over lines, it searches 16 or 32 bytes at a time for the next place
// where it must stop. That search must find exactly the place its plain twin finds byte by
// byte. Compared from every line start of random captures whose near misses of the searched
// text fall on every place of a 16- and 32-byte step.
#include "files/byte_scans.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/column_text.hpp"
#include "support/near_miss_capture.hpp"
#include "support/quote_table.hpp"

namespace files::testing {
namespace {

using test_support::kHeaderKey;
using test_support::kOneCharacterKey;
using test_support::kTabbedKey;
using test_support::kTwoCharacterKey;

std::string randomCapture(std::mt19937& random) {
  return test_support::nearMissCapture(random, {.fewestLines = 1,
                                                .mostLines = 40,
                                                .cutStarts = true,
                                                .rareEnd = "\r",
                                                .sometimesPastTheEnd = false});
}

TEST(SkipLinesTest, BothSearchesPassOverTheSameLines) {
  std::vector<std::size_t> widths = {16};
  if (detail::wideSearchAvailable()) widths.push_back(32);
  const std::span<const ColumnText> keys[] = {kHeaderKey, kOneCharacterKey, kTwoCharacterKey,
                                              kTabbedKey};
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
