// The general rule for storing a number text as a price: the text read as a double, then
// rounded to 3 places. The quick readers of plain decimals and short columns must store what it
// stores, so their tests and the number fuzz target compare them with it.
#pragma once

#include <string_view>

#include "convert/price.hpp"
#include "convert/text_to_number.hpp"

namespace test_support {

inline convert::Price generalRule(std::string_view text) {
  return convert::Price::fromDouble(convert::numberValue(text));
}

}  // namespace test_support
