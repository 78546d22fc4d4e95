// The header of a quote table as the tests write it, and the key that tells a header: CLOSE in
// columns 11 to 15, OPEN in columns 21 to 24.
#pragma once

#include <string>

#include "files/column_text.hpp"

namespace test_support {

inline constexpr files::ColumnText kHeaderKey[] = {{11, "CLOSE"}, {21, "OPEN"}};
inline const std::string kHeaderLine = "          CLOSE     OPEN      HIGH      LOW       LAST";

}  // namespace test_support
