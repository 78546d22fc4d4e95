// Text to number and the price text: numberValue takes any text, the column reader stores what
// the general rule stores, and the text of any price that a parsed value stores reads back as
// the same price.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/price.hpp"
#include "convert/text_to_number.hpp"
#include "fuzz_check.hpp"
#include "support/general_rule.hpp"
#include "support/price_line.hpp"

namespace {

// The price text's own form: an optional "-", digits, and an optional point with 1 to 3
// digits that do not end in 0; no exponent, blank or "+".
bool isPriceText(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t intDigits = i - intStart;
  if (intDigits < 1 || intDigits > 8) return false;
  if (intDigits > 1 && text[intStart] == '0') return false;
  if (i == text.size()) return text != "-0";
  if (text[i] != '.') return false;
  ++i;
  const std::size_t fracStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t fracDigits = i - fracStart;
  return i == text.size() && fracDigits >= 1 && fracDigits <= 3 && text.back() != '0';
}

// The leading `Length` characters read as a quote row's column are stored as the general rule
// stores them.
template <std::size_t Length>
void checkColumnReader(std::string_view text) {
  if (text.size() < Length) return;
  FUZZ_CHECK((convert::priceValueAt<0, Length>(text)) ==
             test_support::generalRule(text.substr(0, Length)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = convert::numberValue(text);
  const auto parsed = convert::parseNumber(text);
  FUZZ_CHECK(value == parsed.value_or(0.0));
  checkColumnReader<1>(text);
  checkColumnReader<7>(text);
  checkColumnReader<8>(text);
  checkColumnReader<10>(text);
  if (!parsed) return 0;
  FUZZ_CHECK(!std::isnan(*parsed));

  const auto price = convert::Price::fromDouble(*parsed);
  FUZZ_CHECK(std::abs(price.scaled()) < convert::Price::kModulus);
  const std::string shown = convert::priceText(price);
  FUZZ_CHECK(isPriceText(shown));
  const auto again = convert::parseNumber(shown);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(convert::Price::fromDouble(*again) == price);

  std::string ticker(text.substr(0, 6));
  while (!ticker.empty() && ticker.back() == ' ') ticker.pop_back();
  FUZZ_CHECK(test_support::priceLine(text.substr(0, 6), price) == "\"" + ticker + "\"," + shown);
  return 0;
}
