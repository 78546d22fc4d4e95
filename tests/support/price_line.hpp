// The price line built the plain way, with std::string: a double quote, the ticker columns
// without trailing blanks, a double quote, "," and the price text. The tests check the
// program's own composing of price lines (convert::composePriceLine) against it.
#pragma once

#include <string>
#include <string_view>

#include "convert/price.hpp"
#include "platform/dos_text.hpp"

namespace test_support {

inline std::string priceLine(std::string_view tickerColumns, const convert::Price& price) {
  std::string line = "\"";
  line += platform::trimRight(tickerColumns);
  line += "\",";
  line += convert::priceText(price);
  return line;
}

}  // namespace test_support
