// The screen run-length decoder on arbitrary bytes, against a plain reading of the coding:
// 0xFF c n is n copies of c, a mark cut short stands for nothing, any other byte is itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "screen/coded_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::string expected;
  std::size_t i = 0;
  while (i < size) {
    if (data[i] != screen::kRunLengthMark) {
      expected.push_back(static_cast<char>(data[i]));
      ++i;
    } else if (i + 2 < size) {
      expected.append(data[i + 2], static_cast<char>(data[i + 1]));
      i += 3;
    } else {
      break;
    }
  }
  const std::string got = screen::expandRunLength(stored);
  FUZZ_CHECK(got == expected);
  FUZZ_CHECK(got.size() <= 255 * size);
  return 0;
}
