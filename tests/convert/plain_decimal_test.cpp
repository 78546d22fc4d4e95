// scaledPlainDecimal turns a plain decimal text straight into a stored price, digit by digit. For
// every text it accepts it must store exactly what the general rule stores (text to double, then
// rounded to 3 places); every other text it must leave to the general rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/price.hpp"
#include "convert/text_to_number.hpp"
#include "support/general_rule.hpp"

namespace convert {
namespace {

using test_support::generalRule;

TEST(PlainDecimal, TakesOnlyPlainDecimalsWithAtMostThreePlaces) {
  struct Case {
    const char* text;
    std::int64_t scaled;
  };
  const Case cases[] = {
      {"52", 52000},
      {"  -1.5 ", -1500},
      {"+.5", 500},
      {"5.", 5000},
      {"", 0},
      {"        ", 0},
      {"-0", 0},
      {"12.345", 12345},
      {"999999999999.999", 999999999999999},  // 15 digits, just below 10^15 scaled
      {"1000000000000", kNotPlainDecimal},    // 10^15 scaled: left to the general rule
      {"0.0005", kNotPlainDecimal},           // a fourth place needs rounding
      {"1e2", kNotPlainDecimal},
      {"1.2.3", kNotPlainDecimal},
      {"--5", kNotPlainDecimal},
      {"5 5", kNotPlainDecimal},
      {"\t5", kNotPlainDecimal},
      {".", kNotPlainDecimal},
      {"-", kNotPlainDecimal},
      {"3/8", kNotPlainDecimal},
      {"1234567890123456", kNotPlainDecimal},  // 16 digits
  };
  for (const Case& c : cases) EXPECT_EQ(scaledPlainDecimal(c.text, 3), c.scaled) << c.text;
  // Other numbers of places: none, and more than the reader takes.
  EXPECT_EQ(scaledPlainDecimal("52", 0), 52);
  EXPECT_EQ(scaledPlainDecimal("5.5", 0), kNotPlainDecimal);
  EXPECT_EQ(scaledPlainDecimal("5.5", 1), 55);
  EXPECT_EQ(scaledPlainDecimal("5", 4), kNotPlainDecimal);
  // Only the first 32 characters count, as in the general rule.
  EXPECT_EQ(scaledPlainDecimal(std::string(31, ' ') + "7" + "8", 3), 7000);
}

TEST(PlainDecimal, StoresWhatTheGeneralRuleStores) {
  std::vector<std::string> texts = {"0.0005", "-0.0005",     "99999999.9995", "0.001",
                                    "-0.000", "123456789.5", "99999999.999",  "100000000",
                                    "1e2",    "   .   ",     "7 1/2",         "-999999999999.999"};
  std::uint64_t state = 2024;
  auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % below;
  };
  for (int i = 0; i < 300000; ++i) {
    std::string text(next(3), ' ');
    if (next(4) == 0) text += next(2) ? '-' : '+';
    const auto whole = next(17);
    for (std::uint64_t d = 0; d < whole; ++d) text += static_cast<char>('0' + next(10));
    if (next(5) != 0) {
      text += '.';
      const auto places = next(6);
      for (std::uint64_t d = 0; d < places; ++d) text += static_cast<char>('0' + next(10));
    }
    if (next(20) == 0) text.insert(next(text.size() + 1), 1, " .e/x+-"[next(7)]);
    text += std::string(next(3), ' ');
    texts.push_back(text);
  }

  int quick = 0;
  for (const std::string& text : texts) {
    const Price expected = generalRule(text);
    if (const std::int64_t scaled = scaledPlainDecimal(text, 3); scaled != kNotPlainDecimal) {
      ++quick;
      ASSERT_EQ(Price::fromScaled(scaled), expected) << '"' << text << '"';
    }
    ASSERT_EQ(priceValue(text), expected) << '"' << text << '"';
  }
  EXPECT_GT(quick, static_cast<int>(texts.size()) / 3) << "the quick way must be tried often";
}

}  // namespace
}  // namespace convert
