#include "convert/price.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "convert/text.hpp"
#include "convert/text_to_number.hpp"

namespace convert {

Price priceValue(std::string_view text) {
  // A plain decimal with at most 3 places (kPlaces) is, times 1000, an integer N below 10^15. Its
  // nearest double times 1000 differs from N by at most N * 2^-53 < 0.5, so storing that double
  // rounds to N exactly: the integer can be stored directly, without the double.
  const std::int64_t scaled = scaledPlainDecimal(text, Price::kPlaces);
  if (scaled != kNotPlainDecimal) return Price::fromScaled(scaled);
  return Price::fromDouble(numberValue(text));
}

Price fractionValue(const Price& whole, const Price& numer, const Price& denom) {
  const double quotient = denom.isZero() ? 0.0 : numer.toDouble() / denom.toDouble();
  return Price::fromDouble(quotient + whole.toDouble());
}

namespace {

// Writes the digits of `value` ending just before `end`; gives where they start.
char* digitsBefore(char* end, std::uint64_t value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

}  // namespace

std::size_t writePriceText(std::span<char, kLongestPriceText> out, const Price& price) {
  // A Decimal(8.3) has at most 11 significant digits, so its 14-digit rendering is exactly
  // its stored digits; writing them from the scaled integer gives the same text.
  const std::int64_t scaled = price.scaled();
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(scaled));
  const std::uint64_t whole = magnitude / Price::kScale;
  std::uint64_t fraction = magnitude % Price::kScale;

  std::array<char, 24> wholeDigits{};
  const char* const wholeEnd = wholeDigits.data() + wholeDigits.size();
  const char* wholeStart = digitsBefore(wholeDigits.data() + wholeDigits.size(), whole);
  std::size_t length = 0;
  if (scaled < 0) out[length++] = '-';
  while (wholeStart != wholeEnd) out[length++] = *wholeStart++;
  if (fraction != 0) {
    out[length++] = '.';
    int places = Price::kPlaces;
    while (fraction % 10 == 0) {  // no trailing zeros
      fraction /= 10;
      --places;
    }
    for (std::int64_t unit = detail::power10(places - 1); unit != 0; unit /= 10)
      out[length++] = static_cast<char>('0' + (fraction / static_cast<std::uint64_t>(unit)) % 10);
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
  // blanks after it.
  std::array<char, kLongestTicker + 3 + kLongestPriceText> line{};
  const std::string_view ticker = trimRight(tickerColumns.substr(0, kLongestTicker));
  std::size_t length = 0;
  line[length++] = '"';
  for (const char c : ticker) line[length++] = c;
  line[length++] = '"';
  line[length++] = ',';
  length += writePriceText(std::span(line).subspan(length).first<kLongestPriceText>(), price);
  const std::size_t kept = std::min(length, record.size());
  std::copy_n(line.begin(), kept, record.begin());
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(kept), record.end(), ' ');
}

}  // namespace convert
