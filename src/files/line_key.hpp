// A line recognised by a few texts at given columns, such as the header of a quote table, and the
// one of those texts that the bytes of a file are searched for.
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

// A text of at most eight characters as a 64-bit word, laid out as a load of its bytes from memory
// would give it (`word`), with all ones in the bytes that the text takes (`mask`). A record is then
// compared with the text in one step (bench/README.md, "Fourth round", "key texts as words").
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

// What the file's bytes are searched for: the key's longest text without a blank, and its column.
// Every line whose record holds the key has that text in its bytes, so the lines without it can be
// passed over unread.
struct Anchor {
  std::string_view text;   // empty when every text of the key has a blank
  std::size_t column = 0;  // counted from 1
  // The text as a TextWord when it has at most eight characters; otherwise its mask is 0.
  TextWord bytes;
  // A third byte that the search checks besides the anchor's first two, `confirmOffset` bytes after
  // its first. It is the first character of another text of the key that stands at that fixed
  // distance in every line holding the key, or else the anchor's last character (bench/README.md,
  // "Fourth round", "search confirms by the next column title").
  std::size_t confirmOffset = 0;
  char confirm = 0;
};

// Whether a text of the key at `column` stands, in the bytes of every line whose record holds the
// key, exactly `column - anchorColumn` bytes after the anchor's first byte. It does when each
// column from the anchor's end up to `column` must come from a byte of its own. Only a tab can fill
// more than one column, up to the next multiple of 8; the distance is not fixed when a tab in
// between could fill several columns and still end at or before `column`.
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

  // holdsAll for this key. Each text is compared as one word where the record has eight bytes from
  // its column on; otherwise holdsAll decides.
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
