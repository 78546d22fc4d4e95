// The dated price lines read back from a price file: any line of any bytes gives a key or
// nothing, a key always starts with a calendar date, and every line a format writes for a
// commodity it can hold reads back as that commodity's key.
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/price_format.hpp"
#include "fuzz_check.hpp"
#include "platform/dos_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  convert::PriceFormat format;
  const convert::FormatKind kinds[] = {convert::FormatKind::Ledger, convert::FormatKind::Beancount,
                                       convert::FormatKind::Gnucash};
  format.kind = kinds[data[0] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  // The line as a price file's record holds it: at most 80 characters.
  const std::string_view line = text.substr(0, 80);
  if (const auto key = convert::priceKeyOfLine(format, line)) {
    FUZZ_CHECK(key->size() >= 11);
    const std::string_view date = std::string_view(*key).substr(0, 10);
    FUZZ_CHECK(key->at(10) == '\n');
    FUZZ_CHECK(convert::dateText(std::stoi(std::string(date.substr(0, 4))),
                                 std::stoi(std::string(date.substr(5, 2))),
                                 std::stoi(std::string(date.substr(8, 2)))) == std::string(date));
  }

  const std::string_view commodity = text.substr(0, convert::kLongestCommodity);
  if (convert::fitOf(format.kind, commodity) == convert::CommodityFit::Fits) {
    platform::Text<80> record;
    const auto price = convert::Price::fromScaled(static_cast<std::int64_t>(size) * 1237 - 50000);
    convert::composeDatedLine(record.bytes(), format, "2027-01-02", commodity, price);
    FUZZ_CHECK(convert::priceKeyOfLine(format, record.view()) ==
               convert::priceKey(format, "2027-01-02", commodity));
  }
  return 0;
}
