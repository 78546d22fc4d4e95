// A line told by a few texts at given columns, such as the header of a quote table, with the
// one of them that the bytes of a file are searched for.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "files/column_text.hpp"

namespace files {

// What the bytes are searched for: the longest text of a key that holds no blank, at its
// column. Every line whose record holds the key holds that text, and lines without it can
// go unread.
struct Anchor {
  std::string_view text;  // empty when every text of the key has a blank
  std::size_t column;     // counted from 1
  // The text as the bytes of a word, when it fits in one: compared in one step.
  std::uint64_t word = 0;
  std::uint64_t wordMask = 0;
};

constexpr Anchor anchorOf(std::span<const ColumnText> key) {
  Anchor anchor{{}, 0};
  for (const ColumnText& part : key)
    if (part.text.find(' ') == std::string_view::npos && part.text.size() > anchor.text.size())
      anchor = {part.text, part.column};
  if (anchor.text.size() <= sizeof anchor.word) {
    // The bytes in memory order, as a word loaded from memory has them.
    for (std::size_t i = 0; i < anchor.text.size(); ++i) {
      const std::size_t shift =
          8 * (std::endian::native == std::endian::little ? i : sizeof anchor.word - 1 - i);
      anchor.word |= std::uint64_t{static_cast<unsigned char>(anchor.text[i])} << shift;
      anchor.wordMask |= std::uint64_t{0xFF} << shift;
    }
  }
  return anchor;
}

// A key with its anchor, worked out once: at compile time for a key that is a constant.
struct LineKey {
  constexpr LineKey(std::span<const ColumnText> keyTexts)  // NOLINT(google-explicit-constructor)
      : texts(keyTexts), anchor(anchorOf(keyTexts)) {}
  std::span<const ColumnText> texts;
  Anchor anchor;
};

}  // namespace files
