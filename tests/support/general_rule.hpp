// The general rule for storing a number text as a price: the text read as a double, then
// rounded to 3 places. The readers of plain decimals and of short columns take shortcuts, so
// their tests and the number fuzz target check that they store what this rule stores.
#pragma once

#include <string_view>

#include "convert/price.hpp"
#include "convert/text_to_number.hpp"

namespace test_support {

inline convert::Price generalRule(std::string_view text) {
  return convert::Price::fromDouble(convert::numberValue(text));
}

}  // namespace test_support
