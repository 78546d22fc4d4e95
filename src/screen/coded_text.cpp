// Expanding the run-length coded texts that screen definitions store.
#include "screen/coded_text.hpp"

namespace screen {

std::string expandRunLength(std::string_view stored) {
  std::string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(stored[i]);
    if (byte != kRunLengthMark) {
      out.push_back(stored[i]);
      continue;
    }
    // A mark cut short by the end of the text stands for nothing.
    if (i + 2 >= stored.size()) break;
    out.append(static_cast<std::uint8_t>(stored[i + 2]), stored[i + 1]);
    i += 2;
  }
  return out;
}

}  // namespace screen
