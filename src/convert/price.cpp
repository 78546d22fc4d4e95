#include "convert/price.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "convert/text.hpp"

namespace convert {

namespace {

// A whole number from 0 to 9, as NUMER and DENOM are when read from one column.
bool isDigitValue(const Price& value) {
  return value.scaled() >= 0 && value.scaled() <= 9 * Price::kScale &&
         value.scaled() % Price::kScale == 0;
}

}  // namespace

Price fractionValue(const Price& whole, const Price& numer, const Price& denom) {
  if (isDigitValue(numer) && isDigitValue(denom)) {
    // Worked out in thousandths, the same value as in doubles: a quotient of two digits in
    // thousandths is a whole number or at least 1/18 away from a half, and the double sum of a
    // Decimal(8.3) and such a quotient is off by far less than that.
    const std::int64_t n = numer.scaled() / Price::kScale;
    const std::int64_t d = denom.scaled() / Price::kScale;
    const std::int64_t thousandths = d == 0 ? 0 : (2 * Price::kScale * n + d) / (2 * d);
    return Price::fromScaled(whole.scaled() + thousandths);
  }
  const double quotient = denom.isZero() ? 0.0 : numer.toDouble() / denom.toDouble();
  return Price::fromDouble(quotient + whole.toDouble());
}

namespace {

int digitCount(std::uint64_t value) {
  int count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

// The ticker columns without their trailing blanks, copied into the start of `out` (eight
// bytes, blank-padded); gives their length. The columns are read into a blank-padded word:
// its highest byte that differs from a blank is the last non-blank on a little-endian host.
std::size_t copyTicker(std::string_view columns, char* out) {
  std::array<char, 8> ticker{};
  ticker.fill(' ');
  if (columns.size() == kLongestTicker) {
    std::memcpy(ticker.data(), columns.data(), kLongestTicker);  // the usual case, a fixed copy
  } else {
    std::copy_n(columns.begin(), std::min(columns.size(), kLongestTicker), ticker.begin());
  }
  std::memcpy(out, ticker.data(), ticker.size());
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    std::uint64_t eight = 0;
    std::memcpy(&eight, ticker.data(), sizeof eight);
    const std::uint64_t differing = eight ^ kEightBlanks;
    return differing == 0 ? 0 : 8 - static_cast<std::size_t>(std::countl_zero(differing)) / 8;
  }
  return trimRight(std::string_view(ticker.data(), ticker.size())).size();
}

}  // namespace

std::size_t writePriceText(std::span<char, kLongestPriceText> out, const Price& price) {
  // A Decimal(8.3) has at most 11 significant digits, so its 14-digit rendering is exactly
  // its stored digits; writing them from the scaled integer gives the same text.
  const std::int64_t scaled = price.scaled();
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(scaled));
  std::uint64_t whole = magnitude / Price::kScale;
  const std::uint64_t fraction = magnitude % Price::kScale;
  static_assert(Price::kPlaces == 3, "the fraction is written as three digits");

  const std::size_t signLength = scaled < 0 ? 1 : 0;
  out[0] = '-';  // stays only for a negative price: otherwise the first digit overwrites it
  std::size_t length = signLength + static_cast<std::size_t>(digitCount(whole));
  for (std::size_t at = length; at > signLength; whole /= 10)
    out[--at] = static_cast<char>('0' + whole % 10);
  if (fraction != 0) {
    out[length] = '.';
    out[length + 1] = static_cast<char>('0' + fraction / 100);
    out[length + 2] = static_cast<char>('0' + fraction / 10 % 10);
    out[length + 3] = static_cast<char>('0' + fraction % 10);
    // All three digits are written; the trailing zeros are not counted in the length.
    length += fraction % 100 == 0 ? 2 : fraction % 10 == 0 ? 3 : 4;
  }
  return length;
}

std::string priceText(const Price& price) {
  std::array<char, kLongestPriceText> text{};
  return std::string(text.data(), writePriceText(text, price));
}

std::string priceLine(std::string_view tickerColumns, const Price& price) {
  std::string line = "\"";
  line += trimRight(tickerColumns);
  line += "\",";
  line += priceText(price);
  return line;
}

void composePriceLine(std::span<char> record, std::string_view tickerColumns, const Price& price) {
  // Built where the text would be and stored into the record as a text is: cut to the record,
  // blanks after it. The pieces may write past their own end; what follows overwrites it or,
  // past the line, the blanks do.
  std::array<char, 1 + 8 + 2 + kLongestPriceText> line{};
  line[0] = '"';
  std::size_t length = 1 + copyTicker(tickerColumns.substr(0, kLongestTicker), line.data() + 1);
  line[length++] = '"';
  line[length++] = ',';
  length += writePriceText(std::span(line).subspan(length).first<kLongestPriceText>(), price);
  const std::size_t kept = std::min(length, record.size());
  std::copy_n(line.begin(), kept, record.begin());
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(kept), record.end(), ' ');
}

}  // namespace convert
