// The name of a line file and the test of which characters a DOS file name may hold.
#include "files/file_name.hpp"

#include "platform/dos_text.hpp"

namespace files {

std::string_view fileName(std::span<const char> nameSource) {
  return platform::trimRight(std::string_view(nameSource.data(), nameSource.size()));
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
