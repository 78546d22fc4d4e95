#include "convert/price.hpp"

#include <cstdint>
#include <cstdlib>

#include "convert/text.hpp"
#include "convert/text_to_number.hpp"

namespace convert {

Price priceValue(std::string_view text) {
  // A plain decimal with at most 3 places (kPlaces) is, times 1000, an integer N below 10^15. Its
  // nearest double times 1000 differs from N by at most N * 2^-53 < 0.5, so storing that double
  // rounds to N exactly: the integer can be stored directly, without the double.
  if (const auto scaled = scaledPlainDecimal(text, Price::kPlaces))
    return Price::fromScaled(*scaled);
  return Price::fromDouble(numberValue(text));
}

Price fractionValue(const Price& whole, const Price& numer, const Price& denom) {
  const double quotient = denom.isZero() ? 0.0 : numer.toDouble() / denom.toDouble();
  return Price::fromDouble(quotient + whole.toDouble());
}

std::string priceText(const Price& price) {
  // A Decimal(8.3) has at most 11 significant digits, so its 14-digit rendering is exactly
  // its stored digits; writing them from the scaled integer gives the same text.
  const std::int64_t scaled = price.scaled();
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(scaled));
  std::string text = scaled < 0 ? "-" : "";
  text += std::to_string(magnitude / Price::kScale);
  std::string fraction = std::to_string(magnitude % Price::kScale);
  fraction.insert(0, 3 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::string priceLine(std::string_view tickerColumns, const Price& price) {
  std::string line = "\"";
  line += trimRight(tickerColumns);
  line += "\",";
  line += priceText(price);
  return line;
}

}  // namespace convert
