// A key compares its texts with a record eight bytes (one word) at a time. It must give the
// same answer as comparing byte by byte: for texts of every length, at columns up to and past
// the record's end, and for keys too large to be kept in words.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/line_key.hpp"

namespace files::testing {
namespace {

// Records made of few letters, so that the key's texts are often found in them.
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
  EXPECT_GT(held, 500);  // enough rounds where the key is found, not only ones where it is not
}

// The header search checks one more byte (the confirming byte) at a fixed distance after the
// first byte of the anchor text. In every line whose record holds the key, tabs anywhere
// included, that byte must be in place, or the search would pass over a real header. Lines of
// letters, blanks and tabs, for keys of two texts at random columns.
TEST(LineKey, EveryLineHoldingTheKeyHasTheConfirmingByteInPlace) {
  std::mt19937 random(9);
  int held = 0;
  int confirmedByAnotherText = 0;
  for (int round = 0; round < 200000; ++round) {
    const std::string first = randomText(random, 2) + "A";
    const std::string second = "B" + randomText(random, 1);
    const std::size_t firstColumn = std::uniform_int_distribution<std::size_t>(1, 12)(random);
    const std::size_t secondColumn = std::uniform_int_distribution<std::size_t>(1, 24)(random);
    const std::vector<ColumnText> key{{firstColumn, first}, {secondColumn, second}};
    const Anchor anchor = anchorOf(key);
    if (anchor.text.empty()) continue;

    // A line as its record would be made, byte by byte, tabs to the next multiple of 8.
    std::string line;
    std::string record;
    std::vector<std::size_t> byteOfColumn;
    while (record.size() < 30) {
      const int pick = std::uniform_int_distribution<int>(0, 9)(random);
      const char c = pick == 0 ? '\t' : "AB "[pick % 3];
      line += c;
      const std::size_t width = c == '\t' ? (record.size() / 8 + 1) * 8 - record.size() : 1;
      for (std::size_t i = 0; i < width; ++i) byteOfColumn.push_back(line.size() - 1);
      record += c == '\t' ? std::string(width, ' ') : std::string(1, c);
    }
    // Half the time the key's texts are written over the record's columns, so that it holds.
    if (round % 2 == 0) {
      for (const ColumnText& part : key)
        for (std::size_t i = 0; i < part.text.size(); ++i) {
          const std::size_t column = part.column - 1 + i;
          const std::size_t at = byteOfColumn[column];
          if (line[at] != '\t') {
            line[at] = part.text[i];
            record[column] = part.text[i];
          }
        }
    }
    if (!holdsAll(record, key)) continue;
    ++held;
    // A confirming byte past the anchor's own text belongs to another text of the key.
    if (anchor.confirmOffset >= anchor.text.size()) ++confirmedByAnotherText;
    const std::size_t anchorByte = byteOfColumn[anchor.column - 1];
    ASSERT_LT(anchorByte + anchor.confirmOffset, line.size()) << "round " << round;
    ASSERT_EQ(line[anchorByte + anchor.confirmOffset], anchor.confirm)
        << "round " << round << ", line '" << line << "', anchor at " << anchor.column
        << ", confirming at +" << anchor.confirmOffset;
  }
  EXPECT_GT(held, 10000);
  EXPECT_GT(confirmedByAnotherText, 1000);
}

TEST(LineKey, AnchorIsTheLongestTextWithoutABlankConfirmedByTheNextTitle) {
  static constexpr ColumnText kKey[] = {{11, "CLOSE"}, {21, "OPEN"}, {1, "A LONGER"}};
  static constexpr LineKey key(kKey);
  static_assert(key.anchor.text == "CLOSE" && key.anchor.column == 11);
  // In every header the "O" of "OPEN" stands 10 bytes after the "C" of "CLOSE". A tab between
  // them can only fill one column, or "OPEN" would move off its column.
  static_assert(key.anchor.confirm == 'O' && key.anchor.confirmOffset == 10);
  EXPECT_FALSE(key.heldBy("          CLOSE     OPEN"));  // "A LONGER" is missing
  EXPECT_TRUE(key.heldBy("A LONGER  CLOSE     OPEN      "));
}

}  // namespace
}  // namespace files::testing
