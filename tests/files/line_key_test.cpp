// A key compares its texts with a record a word at a time; that must tell the same as the plain
// comparison byte by byte, for texts of every length, at columns up to and past the record's
// end, and for keys too large to be kept in words.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/line_key.hpp"

namespace files::testing {
namespace {

// Records of few letters, so that texts are often held.
std::string randomText(std::mt19937& random, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i)
    text += "AB "[std::uniform_int_distribution<int>(0, 2)(random)];
  return text;
}

TEST(LineKey, TellsWhatTheByteByByteComparisonTells) {
  std::mt19937 random(5);
  int held = 0;
  for (int round = 0; round < 20000; ++round) {
    // Up to five texts of up to nine characters: keys within the word limits and beyond them.
    const auto parts = std::uniform_int_distribution<std::size_t>(1, 5)(random);
    std::vector<std::string> texts;
    std::vector<ColumnText> key;
    for (std::size_t i = 0; i < parts; ++i)
      texts.push_back(randomText(random, std::uniform_int_distribution<std::size_t>(0, 9)(random)));
    for (const std::string& text : texts)
      key.push_back({std::uniform_int_distribution<std::size_t>(1, 24)(random), text});
    const std::string record =
        randomText(random, std::uniform_int_distribution<std::size_t>(0, 24)(random));

    const LineKey lineKey(key);
    const bool expected = holdsAll(record, key);
    ASSERT_EQ(lineKey.heldBy(record), expected)
        << "round " << round << ", record '" << record << "'";
    held += expected ? 1 : 0;
  }
  EXPECT_GT(held, 500);  // the rounds must reach the texts that are held, not only the others
}

TEST(LineKey, AnchorIsTheLongestTextWithoutABlank) {
  static constexpr ColumnText kKey[] = {{11, "CLOSE"}, {21, "OPEN"}, {1, "A LONGER"}};
  static constexpr LineKey key(kKey);
  static_assert(key.anchor.text == "CLOSE" && key.anchor.column == 11);
  EXPECT_FALSE(key.heldBy("          CLOSE     OPEN"));  // "A LONGER" is missing
  EXPECT_TRUE(key.heldBy("A LONGER  CLOSE     OPEN      "));
}

}  // namespace
}  // namespace files::testing
