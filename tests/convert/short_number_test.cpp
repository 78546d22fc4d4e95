// The reader of short columns, which looks at up to eight characters as one 64-bit word. For
// every text it settles it must store exactly what the general rule stores, and it must leave to
// the general rule every text it cannot settle exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "convert/price.hpp"
#include "convert/short_number.hpp"
#include "platform/dos_text.hpp"
#include "support/general_rule.hpp"

namespace convert {

using platform::Text;

namespace {

using test_support::generalRule;

// A text of at most eight characters as the word reader takes it (little-endian hosts only).
std::uint64_t wordOf(std::string_view text) {
  return blankPaddedWord(text, 0, text.size());
}

// Every character that means something to a number, some that never do, NUL and bytes >= 128.
constexpr char kAlphabet[] = {' ', '0', '1', '5', '9',  '.',  '+',    '-',   'e',
                              'E', '/', ',', 'a', '\0', '\t', '\x80', '\xff'};

void expectSameAsGeneralRule(std::string_view text, int& decided) {
  const std::int64_t quick = quickScaledValue(wordOf(text));
  if (quick == kUndecided) return;
  ++decided;
  ASSERT_EQ(quick, generalRule(text).scaled()) << '"' << std::string(text) << '"';
}

TEST(ShortNumber, SettlesTheCommonShapesAndLeavesTheRest) {
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "little-endian only";
  struct Case {
    std::string_view text;
    std::int64_t scaled;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"", 0},
      {"        ", 0},
      {"      52", 52000},
      {"52      ", 52000},
      {"   107 ", 107000},
      {"9", 9000},
      {"12345678", 12345678000},  // eight digits: the most a word holds
      {"99999999", 99999999000},
      {"00000001", 1000},
      {"1234.567", 1234567},
      {"530.890", 530890},
      {" .5", 500},
      {"5.", 5000},
      {".001", 1},
      {"0.000", 0},
      {"1.2345", kUndecided},  // a fourth place: rounded by the general rule
      {".", 0},
      {"  .  ", 0},
      {"52 3/8", 0},
      {"12 34", 0},
      {"3/8", 0},
      {"N/A", 0},
      {"1,234", 0},
      {"5\t", 0},
      {"5\0"sv, 0},
      {"\0"sv, 0},
      {"7\x80", 0},
      {"\xff", 0},
      {"-5", kUndecided},
      {"+5", kUndecided},
      {"1e2", kUndecided},
      {"1E", kUndecided},
      {"1.2.3", kUndecided},
      {"1..", kUndecided},
      {"-", kUndecided},
  };
  for (const Case& c : cases) {
    const std::string shown(c.text);
    EXPECT_EQ(quickScaledValue(wordOf(c.text)), c.scaled) << '"' << shown << '"';
    if (c.scaled != kUndecided) {
      EXPECT_EQ(c.scaled, generalRule(c.text).scaled()) << '"' << shown << '"';
    }
  }
}

TEST(ShortNumber, StoresWhatTheGeneralRuleStoresForEveryShortText) {
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "little-endian only";
  int decided = 0;
  // Every text of up to four characters from the alphabet.
  std::string text;
  for (std::size_t length = 0; length <= 4; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= std::size(kAlphabet);
    for (std::size_t n = 0; n < count; ++n) {
      text.clear();
      for (std::size_t rest = n, i = 0; i < length; ++i, rest /= std::size(kAlphabet))
        text += kAlphabet[rest % std::size(kAlphabet)];
      expectSameAsGeneralRule(text, decided);
    }
  }
  // Random texts of up to eight characters, most of them near the shapes of quote rows.
  std::mt19937_64 random(761);
  for (int i = 0; i < 300000; ++i) {
    const std::size_t length = random() % 9;
    text.assign(length, ' ');
    const std::size_t start = random() % (length + 1);
    const std::size_t end = start + random() % (length - start + 1);
    for (std::size_t at = start; at < end; ++at) text[at] = static_cast<char>('0' + random() % 10);
    if (end > start && random() % 3 == 0) text[start + random() % (end - start)] = '.';
    if (length > 0 && random() % 8 == 0)
      text[random() % length] = kAlphabet[random() % std::size(kAlphabet)];
    expectSameAsGeneralRule(text, decided);
  }
  EXPECT_GT(decided, 250000) << "the quick reader must settle most texts";
}

// A text at the very end of its source: the word must hold the text with blanks after it, and
// no byte past the source may be read. The source is a heap block of exactly its size, so the
// address sanitizer reports a read past it.
TEST(ShortNumber, ReadsNoByteOutsideTheSource) {
  for (std::size_t size = 1; size <= 12; ++size) {
    const auto block = std::make_unique<char[]>(size);
    for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<char>('1' + i % 9);
    const std::string_view source(block.get(), size);
    for (std::size_t length = 0; length <= std::min<std::size_t>(size, 8); ++length) {
      for (std::size_t offset = 0; offset + length <= size; ++offset) {
        const std::uint64_t word = blankPaddedWord(source, offset, length);
        char bytes[8];
        std::memcpy(bytes, &word, sizeof bytes);
        std::string expected(source.substr(offset, length));
        expected.resize(8, ' ');
        if constexpr (std::endian::native == std::endian::little) {
          EXPECT_EQ(std::string_view(bytes, 8), expected) << size << " " << offset << " " << length;
        }
      }
    }
  }
}

// The decimal close, columns 7 to 16: ten characters. When the first two are blank the last
// eight are read as one word; otherwise the general rule reads them.
TEST(ShortNumber, TenCharacterColumnStoresWhatTheGeneralRuleStores) {
  struct Case {
    std::string_view text;
    std::int64_t scaled;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"          ", 0},           {"   530.890", 530890},
      {"  1234.567", 1234567},     {"  12345678", 12345678000},
      {"  99999999", 99999999000}, {" 12345.678", 12345678},  // a digit in the second column
      {"123456.789", 123456789},                              // and in the first
      {"1234567890", 34567890000},                            // ten digits: kept modulo 10^8
      {" 123456789", 23456789000}, {"99999999.9", 99999999900},
      {"5.        ", 5000},        {"        5.", 5000},
      {"  .5      ", 500},         {"   .      ", 0},
      {"    -5.250", -5250},       {"-5.250    ", -5250},
      {"    +5.250", 5250},        {"  -.5     ", -500},
      {"     1e2  ", 100000},      {"  1E      ", 0},
      {"   1.2346 ", 1235},  // a fourth place, rounded
      {"  .0004   ", 0},           {"  -.0004  ", 0},
      {"   12 3.45", 0},  // a blank inside
      {"1 3.456   ", 0},           {"   12.3.4 ", 0},
      {"  5\0.25   "sv, 0},        {"  5\x80.25   ", 0},
      {"   \xff      ", 0},        {"  \t5      ", 0},
      {"  52 3/8  ", 0},           {"  N/A     ", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.text.size(), 10u);
    const std::string shown(c.text);
    // The text at the end of a block of its own size: nothing past it may be read.
    const auto block = std::make_unique<char[]>(c.text.size());
    std::memcpy(block.get(), c.text.data(), c.text.size());
    const std::string_view exact(block.get(), c.text.size());
    EXPECT_EQ((priceValueAt<0, 10>(exact)).scaled(), c.scaled) << '"' << shown << '"';
    EXPECT_EQ(generalRule(c.text).scaled(), c.scaled) << '"' << shown << '"';
    std::string row(76, 'x');
    row.replace(6, 10, c.text);
    EXPECT_EQ((priceValueAt<6, 10>(Text<76>(row).view())).scaled(), c.scaled)
        << '"' << shown << '"';
  }
}

// Random ten-character texts, most of them shaped like a decimal close: blanks, digits with a
// point among them, now and then any other character of the alphabet.
TEST(ShortNumber, RandomTenCharacterTextsStoreWhatTheGeneralRuleStores) {
  std::mt19937_64 random(1016);
  std::string text;
  for (int i = 0; i < 300000; ++i) {
    text.assign(10, ' ');
    const std::size_t start = random() % 11;
    const std::size_t end = start + random() % (11 - start);
    for (std::size_t at = start; at < end; ++at) text[at] = static_cast<char>('0' + random() % 10);
    if (end > start && random() % 2 == 0) text[start + random() % (end - start)] = '.';
    if (random() % 6 == 0) text[random() % 10] = kAlphabet[random() % std::size(kAlphabet)];
    ASSERT_EQ((priceValueAt<0, 10>(text)), generalRule(text)) << '"' << text << '"';
  }
}

// On random rows, each column the conversion reads, and some that touch the row's end, must
// store what the general rule stores for the same columns.
template <std::size_t Offset, std::size_t Length>
void expectColumnsAsGeneralRule(const Text<76>& row) {
  const std::string_view text = row.view().substr(Offset, Length);
  ASSERT_EQ((priceValueAt<Offset, Length>(row.view())), generalRule(text))
      << Offset << "+" << Length << " \"" << std::string(text) << '"';
}

TEST(ShortNumber, ColumnsOfARowStoreWhatTheGeneralRuleStores) {
  std::mt19937_64 random(1222);
  for (int i = 0; i < 100000; ++i) {
    std::string row(76, ' ');
    for (char& c : row) {
      const auto pick = random() % 16;
      c = pick < 6    ? ' '
          : pick < 13 ? static_cast<char>('0' + random() % 10)
                      : kAlphabet[random() % std::size(kAlphabet)];
    }
    const Text<76> line(row);
    expectColumnsAsGeneralRule<43, 8>(line);   // columns 44 to 51
    expectColumnsAsGeneralRule<45, 7>(line);   // 46 to 52
    expectColumnsAsGeneralRule<52, 1>(line);   // 53
    expectColumnsAsGeneralRule<6, 10>(line);   // 7 to 16
    expectColumnsAsGeneralRule<69, 7>(line);   // the last seven columns
    expectColumnsAsGeneralRule<68, 8>(line);   // the last eight
    expectColumnsAsGeneralRule<75, 1>(line);   // the last one
    expectColumnsAsGeneralRule<36, 40>(line);  // past the 32 characters that count
  }
}

}  // namespace
}  // namespace convert
