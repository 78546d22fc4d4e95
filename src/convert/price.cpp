// The price arithmetic (the fraction value) and the writing of a price and of the price line.
#include "convert/price.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace convert {

namespace {

// A whole number from 0 to 9, as NUMER and DENOM are when read from one column.
bool isDigitValue(const Price& value) {
  return value.scaled() >= 0 && value.scaled() <= 9 * Price::kScale &&
         value.scaled() % Price::kScale == 0;
}

// The quotient n / d of two digits in thousandths, rounded to the nearest; 0 for d = 0. A table in
// place of a division: bench/README.md, "Third round", step "decimal close, fractions", found no
// change the timings could tell.
constexpr auto kDigitQuotients = [] {
  std::array<std::array<std::int16_t, 10>, 10> table{};
  for (std::int64_t n = 0; n < 10; ++n) {
    for (std::int64_t d = 1; d < 10; ++d) {
      table[n][d] = static_cast<std::int16_t>((2 * Price::kScale * n + d) / (2 * d));
    }
  }
  return table;
}();

}  // namespace

Price fractionValue(const Price& whole, const Price& numer, const Price& denom) {
  if (isDigitValue(numer) && isDigitValue(denom)) {
    // Worked out in thousandths, which gives the same value as the double arithmetic: a quotient of
    // two digits in thousandths is a whole number or at least 1/18 away from a half, and the double
    // sum of a Decimal(8.3) and such a quotient is off by far less than that.
    const auto n = static_cast<std::size_t>(numer.scaled() / Price::kScale);
    const auto d = static_cast<std::size_t>(denom.scaled() / Price::kScale);
    // WHOLE is below the modulus in magnitude and the quotient at most 9, so that one
    // subtraction reduces the sum as the modulus does, without a division.
    std::int64_t sum = whole.scaled() + kDigitQuotients[n][d];
    sum -= sum >= Price::kModulus ? Price::kModulus : 0;
    return Price::fromReducedScaled(sum);
  }
  const double quotient = denom.isZero() ? 0.0 : numer.toDouble() / denom.toDouble();
  return Price::fromDouble(quotient + whole.toDouble());
}

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020;

// The eight digits of a whole number below 10^8 as digit values 0 to 9 in the bytes of a word,
// the most significant in the lowest byte. The number is split in two lanes of four digits, each
// of those in two of two digits, each of those in two digits; every division is a multiply and
// shift that is exact for the lane's range (v / 100 as v * 5243 >> 19 below 43699, v / 10 as
// v * 103 >> 10 below 179), and the masks drop what a neighbouring lane shifts in.
std::uint64_t eightDigitValues(std::uint32_t value) {
  const std::uint64_t fours = value / 10000 | std::uint64_t{value % 10000} << 32;
  const std::uint64_t hundreds = (fours * 5243 >> 19) & 0x0000007F0000007F;
  const std::uint64_t pairs = hundreds | (fours - hundreds * 100) << 16;
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
  return tens | (pairs - tens * 10) << 8;
}

// Up to eight characters in a word, the first in the lowest byte, blanks after them.
constexpr std::uint64_t packed(std::string_view text) {
  std::uint64_t word = kEightBlanks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    word &= ~(std::uint64_t{0xFF} << (8 * i));
    word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return word;
}

// Each number below 1000 written out in one word: as the whole part of a price in bytes 0 to 2 (no
// leading zeros, but a single 0 stays; blanks after it) with its length in byte 3, and as
// thousandths in bytes 4 to 6 (the three digits, their trailing zeros blanks) with the length of
// "." and them in byte 7. Eight bytes an entry keep the table at 8 KB, which stays in the
// first-level cache: callgrind's model counted fewer first-level misses (bench/README.md, "Fourth
// round", "digits table").
constexpr std::array<std::uint64_t, 1000> kThreeDigits = [] {
  std::array<std::uint64_t, 1000> table{};
  for (unsigned n = 0; n < 1000; ++n) {
    const char digits[] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                           static_cast<char>('0' + n % 10)};
    const std::size_t wholeLength = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    const std::size_t fractionDigits = n % 10 != 0 ? 3 : n % 100 != 0 ? 2 : 1;
    const std::uint64_t whole = packed({digits + 3 - wholeLength, wholeLength}) & 0xFFFFFF;
    const std::uint64_t fraction = packed({digits, fractionDigits}) & 0xFFFFFF;
    table[n] = whole | std::uint64_t{wholeLength} << 24 | fraction << 32 |
               std::uint64_t{fractionDigits + 1} << 56;
  }
  return table;
}();

// The whole part of a price as text in the lowest bytes of a word, blanks after it; gives its
// length through `length`. Leading zeros are dropped, but a single 0 stays. Most prices are
// below 1000 and are looked up.
std::uint64_t wholeText(std::uint32_t whole, std::size_t& length) {
  static_assert(Price::kModulus / Price::kScale <= 100'000'000, "at most eight digits");
  if (whole < 1000) {
    const std::uint64_t entry = kThreeDigits[whole];
    length = static_cast<std::size_t>(entry >> 24 & 0xFF);
    return (entry & 0xFFFFFF) | (kEightBlanks & ~std::uint64_t{0xFFFFFF});
  }
  const std::uint64_t digits = eightDigitValues(whole);
  const int leadingZeros = std::countr_zero(digits) / 8;  // not 0: at least one digit is not 0
  length = static_cast<std::size_t>(8 - leadingZeros);
  const std::uint64_t kept = ~std::uint64_t{0} >> (8 * leadingZeros);
  return ((digits >> (8 * leadingZeros) | 0x3030303030303030) & kept) | (kEightBlanks & ~kept);
}

// The thousandths of a price (1 to 999) as "." and three digits in the lowest bytes of a word,
// their trailing zeros blanks; gives the length without them through `length`.
std::uint32_t fractionText(std::uint32_t thousandths, std::size_t& length) {
  const std::uint64_t entry = kThreeDigits[thousandths];
  length = static_cast<std::size_t>(entry >> 56);
  return static_cast<std::uint32_t>('.' | (entry >> 32 & 0xFFFFFF) << 8);
}

// The ticker columns in bytes 1 to 6 of a word whose lowest byte is a double quote, blanks
// after them; gives the length of the ticker without its trailing blanks through `length`.
std::uint64_t quoteAndTicker(std::string_view columns, std::size_t& length) {
  std::uint64_t ticker = kEightBlanks;
  if (std::endian::native == std::endian::little && columns.size() == kLongestTicker) {
    // The usual case: the six columns in two loads, put together in one word in a register, not
    // stored field by field and copied through memory (bench/README.md, "Third round", step "store
    // forwarding, search").
    std::uint32_t first = 0;
    std::uint16_t last = 0;
    std::memcpy(&first, columns.data(), sizeof first);
    std::memcpy(&last, columns.data() + sizeof first, sizeof last);
    ticker = first | std::uint64_t{last} << 32 | (kEightBlanks & 0xFFFF000000000000);
  } else {
    ticker = packed(columns.substr(0, kLongestTicker));
  }
  // The highest byte that differs from a blank is the last non-blank.
  const std::uint64_t differing = ticker ^ kEightBlanks;
  length = differing == 0 ? 0 : 8 - static_cast<std::size_t>(std::countl_zero(differing)) / 8;
  return '"' | ticker << 8;
}

// Stores the first `Bytes` characters of a packed word; on a little-endian host in one store.
template <std::size_t Bytes = 8>
void storeWord(char* at, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &word, Bytes);
  } else {
    for (std::size_t i = 0; i < Bytes; ++i) at[i] = static_cast<char>(word >> (8 * i));
  }
}

}  // namespace

std::size_t writePriceText(std::span<char, kLongestPriceText> out, const Price& price) {
  // A price is written as its double with 14 significant digits would be. A Decimal(8.3) has at
  // most 11 significant digits, so that text is exactly its stored digits, and writing them from
  // the scaled integer gives the same text. The pieces are written as whole words: "-" (1), the
  // whole part (8) and the fraction (4) make the 13 bytes of `out`.
  static_assert(Price::kPlaces == 3, "the fraction is written as three digits");
  static_assert(kLongestPriceText == 1 + 8 + 4);
  const std::int64_t scaled = price.scaled();
  const auto magnitude = static_cast<std::uint64_t>(scaled < 0 ? -scaled : scaled);
  const auto whole = static_cast<std::uint32_t>(magnitude / Price::kScale);
  const auto thousandths = static_cast<std::uint32_t>(magnitude % Price::kScale);

  char* at = out.data();
  *at = '-';  // stays only for a negative price: otherwise the whole part overwrites it
  at += scaled < 0 ? 1 : 0;
  std::size_t length = 0;
  storeWord(at, wholeText(whole, length));
  at += length;
  if (thousandths != 0) {
    storeWord<4>(at, fractionText(thousandths, length));
    at += length;
  }
  return static_cast<std::size_t>(at - out.data());
}

std::string priceText(const Price& price) {
  std::array<char, kLongestPriceText> text{};
  return std::string(text.data(), writePriceText(text, price));
}

void composePriceLine(std::span<char> record, std::string_view tickerColumns, const Price& price) {
  // Built in a blank line, a word at a time: each piece may write blanks past its own end, which
  // the next piece overwrites (bench/README.md, "Third round", step "conversion": the price line
  // composed a word at a time). The line is stored into the record as a text is: cut to the record,
  // blanks after it.
  constexpr std::size_t kRoom = 32;  // the longest line (22) and the words written past it
  std::array<char, kRoom> line;
  line.fill(' ');
  std::size_t tickerLength = 0;
  storeWord(line.data(), quoteAndTicker(tickerColumns.substr(0, kLongestTicker), tickerLength));
  line[1 + tickerLength] = '"';
  line[2 + tickerLength] = ',';
  static_assert(3 + kLongestTicker + kLongestPriceText <= kRoom);
  writePriceText(std::span(line).subspan(3 + tickerLength).first<kLongestPriceText>(), price);

  if (record.size() >= kRoom) {
    std::memcpy(record.data(), line.data(), kRoom);
    std::fill(record.begin() + kRoom, record.end(), ' ');
  } else {
    std::copy_n(line.begin(), record.size(), record.begin());
  }
}

}  // namespace convert
