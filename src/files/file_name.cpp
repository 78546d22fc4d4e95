// The name of a line file and the test of which characters a DOS file name may hold.
#include "files/file_name.hpp"

namespace files {

std::string_view fileName(std::span<const char> nameSource) {
  std::string_view name(nameSource.data(), nameSource.size());
  const auto last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : name.substr(0, last + 1);
}

bool validFileName(std::string_view name) {
  constexpr std::string_view kPunctuation = "#$%&'()!-.:@\\_{}`";
  for (const char ch : name) {
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    const bool digit = ch >= '0' && ch <= '9';
    if (!letter && !digit && kPunctuation.find(ch) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace files
