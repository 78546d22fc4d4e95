// A line told by a few texts at given columns, such as the header of a quote table, with the
// one of them that the bytes of a file are searched for.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "files/column_text.hpp"

namespace files {

// The bytes of a text of at most eight characters as a word loaded from memory holds them, in
// `word`, and the bytes that the text takes, all ones, in `mask`.
struct TextWord {
  std::uint64_t word = 0;
  std::uint64_t mask = 0;
};

constexpr TextWord textWordOf(std::string_view text) {
  TextWord bytes;
  for (std::size_t i = 0; i < text.size() && i < sizeof bytes.word; ++i) {
    const std::size_t shift =
        8 * (std::endian::native == std::endian::little ? i : sizeof bytes.word - 1 - i);
    bytes.word |= std::uint64_t{static_cast<unsigned char>(text[i])} << shift;
    bytes.mask |= std::uint64_t{0xFF} << shift;
  }
  return bytes;
}

// Whether the eight bytes at `at` hold the text of `bytes`.
inline bool holdsTextWord(const void* at, const TextWord& bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return ((word ^ bytes.word) & bytes.mask) == 0;
}

// What the bytes are searched for: the longest text of a key that holds no blank, at its
// column. Every line whose record holds the key holds that text, and lines without it can
// go unread.
struct Anchor {
  std::string_view text;   // empty when every text of the key has a blank
  std::size_t column = 0;  // counted from 1
  // The text as the bytes of a word, when it fits in one (else no mask): compared in one step.
  TextWord bytes;
  // A byte that the search wants `confirmOffset` bytes after the anchor's first, besides its
  // first two: the first character of another text of the key that every line holding the
  // key has at that distance, or else the anchor's last character.
  std::size_t confirmOffset = 0;
  char confirm = 0;
};

// Whether a text of the key at `column` stands, in every line whose record holds the key,
// exactly `column - anchorColumn` bytes after the anchor's first byte. It does when every
// column between the anchor's end and `column` must take one byte of its own. Only a tab can
// take more: it leads to the next multiple of 8, and one that would pass over columns yet land
// at or before `column` could stand between them.
constexpr bool atFixedDistance(std::size_t anchorColumn, std::size_t anchorLength,
                               std::size_t column) {
  if (column < anchorColumn + anchorLength) return false;
  for (std::size_t at = anchorColumn - 1 + anchorLength; at < column - 1; ++at) {
    const std::size_t tabStop = (at / 8 + 1) * 8;  // where a tab at `at` (from 0) leads
    if (tabStop - at > 1 && tabStop <= column - 1) return false;
  }
  return true;
}

constexpr Anchor anchorOf(std::span<const ColumnText> key) {
  Anchor anchor{};
  for (const ColumnText& part : key) {
    if (part.text.find(' ') == std::string_view::npos && part.text.size() > anchor.text.size()) {
      anchor.text = part.text;
      anchor.column = part.column;
    }
  }
  if (anchor.text.size() <= sizeof anchor.bytes.word) anchor.bytes = textWordOf(anchor.text);
  if (anchor.text.empty()) return anchor;
  anchor.confirmOffset = anchor.text.size() - 1;
  anchor.confirm = anchor.text.back();
  for (const ColumnText& part : key) {
    if (!part.text.empty() && part.text.front() != ' ' &&
        atFixedDistance(anchor.column, anchor.text.size(), part.column)) {
      anchor.confirmOffset = part.column - anchor.column;
      anchor.confirm = part.text.front();
      break;
    }
  }
  return anchor;
}

// A key with its anchor, worked out once: at compile time for a key that is a constant.
class LineKey {
 public:
  constexpr LineKey(std::span<const ColumnText> keyTexts)  // NOLINT(google-explicit-constructor)
      : texts(keyTexts), anchor(anchorOf(keyTexts)) {
    inWords_ = keyTexts.size() <= kMostWords;
    for (std::size_t i = 0; i < keyTexts.size() && inWords_; ++i) {
      inWords_ = keyTexts[i].text.size() <= sizeof(std::uint64_t);
      words_[i] = {keyTexts[i].column - 1, textWordOf(keyTexts[i].text)};
    }
  }

  // holdsAll for this key: a word compared for each text, where the record has eight bytes
  // from its column on.
  bool heldBy(std::string_view record) const {
    if (!inWords_) return holdsAll(record, texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const ColumnWord& part = words_[i];
      if (part.from + sizeof(std::uint64_t) > record.size()) return holdsAll(record, texts);
      if (!holdsTextWord(record.data() + part.from, part.bytes)) return false;
    }
    return true;
  }

  std::span<const ColumnText> texts;
  Anchor anchor;

 private:
  static constexpr std::size_t kMostWords = 4;
  struct ColumnWord {
    std::size_t from = 0;  // the column counted from 0
    TextWord bytes;
  };
  std::array<ColumnWord, kMostWords> words_{};
  bool inWords_ = false;
};

}  // namespace files
