// Numbers and prices: a text read as a number, storing it as Decimal(8.3), the fraction rules,
// the price text and the price line.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "convert/decimal.hpp"
#include "convert/price.hpp"
#include "convert/text_to_number.hpp"
#include "platform/dos_text.hpp"
#include "support/price_line.hpp"

namespace convert {

using platform::Text;

namespace {

using test_support::priceLine;

// One row of the grammar table: a text as it might stand in a price column, and what a Price holds
// after being assigned the value numberValue reads from it.
struct StoreCase {
  const char* text;
  std::int64_t scaled;  // the stored Decimal(8.3) times 1000
};

// Takes its cases as parameters, so each row of the table runs and fails as a test of its own.
class TextToDecimal : public ::testing::TestWithParam<StoreCase> {};

TEST_P(TextToDecimal, StoresTheNumberTheTextSpells) {
  Price price;
  price = numberValue(GetParam().text);
  EXPECT_EQ(price.scaled(), GetParam().scaled) << '"' << GetParam().text << '"';
}

// A text that is not a number as a whole stores 0, as "52 3/8" and "1e2x" do, and so does an
// exponent too large for a double. Blanks around the number are allowed, a tab is not. Only eight
// digits of the whole part are kept: 123456789.5 is 123456789500 thousandths, and modulo
// 100000000000 that leaves 23456789500.
INSTANTIATE_TEST_SUITE_P(
    Grammar, TextToDecimal,
    ::testing::Values(StoreCase{"52", 52000}, StoreCase{"3", 3000}, StoreCase{"       ", 0},
                      StoreCase{"", 0}, StoreCase{"/", 0}, StoreCase{"52 3/8", 0},
                      StoreCase{"3/8", 0}, StoreCase{"12.345", 12345}, StoreCase{"12.3456", 12346},
                      StoreCase{"0.0004", 0}, StoreCase{"-0.0004", 0}, StoreCase{"-5", -5000},
                      StoreCase{"+5", 5000}, StoreCase{".5", 500}, StoreCase{"5.", 5000},
                      StoreCase{"1e2", 100000}, StoreCase{"1E2", 100000}, StoreCase{"1E", 0},
                      StoreCase{"1e", 0}, StoreCase{"1,234", 0}, StoreCase{"N/A", 0},
                      StoreCase{"  52  ", 52000}, StoreCase{"12 34", 0}, StoreCase{"1.2.3", 0},
                      StoreCase{".", 0}, StoreCase{"-", 0}, StoreCase{"+-5", 0},
                      StoreCase{"1e+2", 100000}, StoreCase{"25e-1", 2500}, StoreCase{"1e2x", 0},
                      StoreCase{"1ex", 0}, StoreCase{"\t5", 0}, StoreCase{"e5", 0},
                      StoreCase{"123456789.5", 23456789500}, StoreCase{"1e999", 0},
                      StoreCase{"0.0005", 1}, StoreCase{"-0.0005", -1}));

TEST(TextToNumber, GivesTheDoubleNearestToTheNumberItSpells) {
  // Short decimals are read by a different path than long ones and exponents. Both must give
  // exactly the double that from_chars gives (from_chars always rounds correctly).
  std::uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    // The state starts from a constant and wraps modulo 2^64, so each run tests the same texts and
    // a failure can be repeated.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift, 0 to 39 bits, varies the size of the number; the next step then cuts it to
    // between 1 and 17 digits.
    std::string digits = std::to_string(state >> (state % 40));
    digits = digits.substr(0, 1 + (state >> 8) % 17);
    // A position one past the end means no point at all. For "123" the choices run from 0 to 4: 0
    // gives ".123", 3 gives "123." and 4 leaves the whole number.
    const std::size_t point = (state >> 16) % (digits.size() + 2);
    if (point <= digits.size()) digits.insert(point, ".");
    if (digits == ".") continue;
    if ((state >> 24) % 2) digits.insert(0, "-");
    double expected = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    const auto got = parseNumber(digits);
    ASSERT_TRUE(got.has_value()) << digits;
    // Compared for exact equality, with no tolerance, because a difference in the last bit already
    // means the quick path rounded wrongly.
    ASSERT_EQ(*got, expected) << digits;
  }
}

// Both texts would read differently without the limit: the first would be 78, and the second would
// have a stray character after its number and give 0.
TEST(TextToNumber, OnlyTheFirst32CharactersCount) {
  const std::string longNumber = std::string(31, ' ') + "7" + "8";  // the 8 is the 33rd
  EXPECT_EQ(numberValue(longNumber), 7.0);
  const std::string leftOver = std::string(30, ' ') + "7" + " x";  // x is the 33rd
  EXPECT_EQ(numberValue(leftOver), 7.0);
}

TEST(Decimal, StoringRoundsHalvesAwayAndKeepsTheMagnitudeModulo) {
  EXPECT_EQ(Price::fromDouble(12.3456).scaled(), 12346);
  // The decimal -12.3455 has no exact double; the nearest one is slightly closer to zero, so the
  // thousandths round to -12345 and not to -12346.
  EXPECT_EQ(Price::fromDouble(-12.3455).scaled(), -12345);  // below the half as a double
  EXPECT_EQ(Price::fromDouble(2.5e-3).scaled(), 3);
  EXPECT_EQ(Price::fromDouble(-2.5e-3).scaled(), -3);
  EXPECT_EQ(Price::fromDouble(123456789.5).scaled(), 23456789500);
  EXPECT_EQ(Price::fromDouble(-123456789.5).scaled(), -23456789500);
  // Rounding comes before the modulo: 99999999999.6 thousandths round up to 100000000000, which
  // leaves 0.
  EXPECT_EQ(Price::fromDouble(99999999.9996).scaled(), 0);
  EXPECT_EQ(Price::fromDouble(1e300).scaled(), Price::fromDouble(1e300).scaled());  // no trap
  EXPECT_EQ(Price::fromDouble(-0.0004).scaled(), 0);
}

// The operands are plain numbers, which the test turns into prices; the expected sum is in
// thousandths.
struct FractionCase {
  double whole, numer, denom;
  std::int64_t scaled;
};

class Fraction : public ::testing::TestWithParam<FractionCase> {};

TEST_P(Fraction, AddsTheQuotientToTheWholeNumber) {
  const auto& c = GetParam();
  const Price price = fractionValue(Price::fromDouble(c.whole), Price::fromDouble(c.numer),
                                    Price::fromDouble(c.denom));
  EXPECT_EQ(price.scaled(), c.scaled);
}

// The quotient is added even to a negative whole, so -2 and 3/8 give -1.625, not -2.375. A zero
// denominator counts as a quotient of 0, which leaves the whole number as it was: 5 and 1/0 give
// 5.
INSTANTIATE_TEST_SUITE_P(Table, Fraction,
                         ::testing::Values(FractionCase{52, 3, 8, 52375},
                                           FractionCase{10, 1, 3, 10333},
                                           FractionCase{10, 2, 3, 10667},
                                           FractionCase{1, 5, 6, 1833}, FractionCase{0, 7, 8, 875},
                                           FractionCase{5, 1, 0, 5000}, FractionCase{0, 0, 0, 0},
                                           FractionCase{-2, 3, 8, -1625}));

// A fraction of single digits is worked out in whole thousandths, not in doubles. Catches a
// result that differs from the double sum, for every pair of digits and wholes across the range.
TEST(DigitFraction, IsTheDoubleSumForEveryWhole) {
  std::mt19937_64 random(20261222);
  // These wholes sit where the sum changes sign or passes the largest price. For example,
  // 99999999.999 plus 1/1 is 100000000.999, which is stored as 0.999.
  std::vector<std::int64_t> wholes = {
      0,     1,           -1,           999,         -999,         52000,
      -2000, 99999999999, -99999999999, 99999999000, -99999999000, 99999998888};
  std::uniform_int_distribution<std::int64_t> anyScaled(-99999999999, 99999999999);
  for (int i = 0; i < 20000; ++i) wholes.push_back(anyScaled(random));
  for (const std::int64_t scaled : wholes) {
    const Price whole = Price::fromScaled(scaled);
    for (int n = 0; n <= 9; ++n) {
      for (int d = 0; d <= 9; ++d) {
        // No quotient of two single digits falls exactly on half a thousandth (eighths are whole
        // thousandths), so working in whole thousandths can agree with a sum that is rounded only
        // once, at the end.
        const double quotient = d == 0 ? 0.0 : static_cast<double>(n) / d;
        const Price expected = Price::fromDouble(quotient + whole.toDouble());
        const Price got = fractionValue(whole, Price::fromDouble(n), Price::fromDouble(d));
        ASSERT_EQ(got.scaled(), expected.scaled()) << scaled << " + " << n << "/" << d;
      }
    }
  }
}

struct TextCase {
  std::int64_t scaled;
  const char* text;
};

class PriceTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PriceTextTest, WritesTheStoredDigitsOnly) {
  EXPECT_EQ(priceText(Price::fromScaled(GetParam().scaled)), GetParam().text);
}

// Trailing zeros go, and the point goes with them when no fraction is left. A price below one
// keeps a 0 before the point, and its sign: -1 thousandth is "-0.001".
INSTANTIATE_TEST_SUITE_P(
    Table, PriceTextTest,
    ::testing::Values(TextCase{52375, "52.375"}, TextCase{52500, "52.5"}, TextCase{52000, "52"},
                      TextCase{375, "0.375"}, TextCase{1, "0.001"}, TextCase{0, "0"},
                      TextCase{1052875, "1052.875"}, TextCase{-1625, "-1.625"},
                      TextCase{-1, "-0.001"}, TextCase{99999999999, "99999999.999"},
                      TextCase{-99999999999, "-99999999.999"}, TextCase{10, "0.01"}));

// The price text must be what %.14g writes for the price as a double: 14 significant digits,
// with trailing zeros and a bare point dropped (no Decimal(8.3) value needs an exponent).
// Checked at every length of the whole part, for every fraction, and on random values.
TEST(PriceText, IsTheDoubleWithFourteenSignificantDigits) {
  // A failed ASSERT_EQ returns from this lambda only, so the loops carry on and report every value
  // that differs.
  auto expectAsPrintf = [](std::int64_t scaled) {
    const Price price = Price::fromScaled(scaled);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.14g", price.toDouble());
    ASSERT_EQ(priceText(price), expected) << scaled;
  };
  for (std::int64_t thousandths = 0; thousandths < 1000; ++thousandths) {
    for (std::int64_t whole = 1; whole <= 100'000'000; whole *= 10) {
      // Takes both sides of each change in length: for 1000 these are 999, 1000 and 1999.
      for (const std::int64_t w : {whole - 1, whole, 2 * whole - 1}) {
        // A price holds eight whole digits, so of the last round only 99999999 is tested.
        if (w >= 100'000'000) continue;
        expectAsPrintf(w * 1000 + thousandths);
        expectAsPrintf(-(w * 1000 + thousandths));
      }
    }
  }
  std::mt19937_64 random(14);
  std::uniform_int_distribution<std::int64_t> anyScaled(-99999999999, 99999999999);
  for (int i = 0; i < 100000; ++i) expectAsPrintf(anyScaled(random));
}

// Only trailing blanks are dropped. A leading blank stays, a blank ticker leaves an empty pair of
// quotes, and a quote inside the ticker is written as it is, not doubled.
TEST(PriceLine, QuotesTheTickerWithoutItsTrailingBlanks) {
  EXPECT_EQ(priceLine("ABC   ", Price::fromScaled(52375)), "\"ABC\",52.375");
  EXPECT_EQ(priceLine(" AB   ", Price::fromScaled(0)), "\" AB\",0");
  EXPECT_EQ(priceLine("      ", Price::fromScaled(52000)), "\"\",52");
  EXPECT_EQ(priceLine("A\"B,C ", Price::fromScaled(1000)), "\"A\"B,C\",1");
  const std::string longest = priceLine("ABCDEF", Price::fromScaled(-99999999999));
  // Six ticker characters, two quotes, a comma and the 13 characters of "-99999999.999" make 22.
  EXPECT_EQ(longest.size(), 22u);
}

TEST(PriceLine, ComposedIntoTheRecordAsStoringTheLineWould) {
  const char* const tickers[] = {"ABC   ", " AB   ", "      ", "A\"B,C ", "ABCDEF", "X Y   "};
  std::uint64_t state = 7;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Odd rounds stay below 100 and even rounds use nearly the whole range, so short and long
    // price texts both occur. The sign and the ticker come from other bits of the same state.
    const auto magnitude =
        static_cast<std::int64_t>((state >> 20) % (i % 2 ? 100000 : 99999999999));
    const Price price = Price::fromScaled((state >> 10) % 3 == 0 ? -magnitude : magnitude);
    const std::string_view ticker = tickers[(state >> 40) % std::size(tickers)];
    const Text<80> expected(priceLine(ticker, price));
    // Filling the record first makes any position that composePriceLine fails to overwrite show up
    // as a difference.
    Text<80> record(std::string(80, '#'));  // what the record held before
    composePriceLine(record.bytes(), ticker, price);
    ASSERT_EQ(record.view(), expected.view()) << priceLine(ticker, price);
  }
  // Fewer ticker columns than six.
  for (const std::string_view ticker : {"", "A", "AB ", "ABCDE"}) {
    Text<80> record(std::string(80, '#'));
    composePriceLine(record.bytes(), ticker, Price::fromScaled(-12340));
    EXPECT_EQ(record.view(), Text<80>(priceLine(ticker, Price::fromScaled(-12340))).view());
  }
  // A record shorter than the line keeps its first characters.
  Text<8> shortRecord;
  // The full line would be "ABC",-1.625, which is 12 characters; the cut at 8 falls inside the
  // price, just before its point.
  composePriceLine(shortRecord.bytes(), "ABC   ", Price::fromScaled(-1625));
  EXPECT_EQ(shortRecord.view(), "\"ABC\",-1");
}

}  // namespace
}  // namespace convert
