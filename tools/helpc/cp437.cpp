// Code page 437 for the help compiler: UTF-8 in, the display's bytes out.
#include "cp437.hpp"

#include "platform/host/cp437.hpp"

namespace helpc {

std::optional<std::uint8_t> cp437FromCodePoint(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
  // The table is the platform's, so each character of the source becomes the byte that the
  // program shows as that glyph. Code 0 is skipped: it also shows as a blank, and a blank in
  // the source is already the byte 0x20.
  for (int code = 1; code < 256; ++code) {
    if (code >= 0x20 && code < 0x7F) continue;
    const auto byte = static_cast<std::uint8_t>(code);
    if (platform::cp437ToUnicode(byte) == codePoint) return byte;
  }
  return std::nullopt;
}

std::optional<char32_t> takeUtf8(std::string_view& text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  int extra = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < static_cast<std::size_t>(extra) + 1) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  text.remove_prefix(static_cast<std::size_t>(extra) + 1);
  return value;
}

}  // namespace helpc
