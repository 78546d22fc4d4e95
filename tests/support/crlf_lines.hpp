// A text file as DOS programs write one: each line ended by CR LF, the last one too. The tests
// build their captures and expected price files with it.
#pragma once

#include <initializer_list>
#include <string>

namespace test_support {

inline std::string crlfLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace test_support
