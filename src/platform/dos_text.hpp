// Text(n): exactly n bytes in the DOS code page, blank-padded or cut on store; and the text
// rules every part of the program shares (blank-padded equality, substring by column, removing
// trailing blanks, upper- and lower-casing the letters of ASCII). They live here, below every
// layer, so that each layer uses the one rule instead of writing it again.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Two texts are equal when they are equal byte for byte after the shorter one is padded with
// blanks; so trailing blanks never matter, leading blanks and case do.
constexpr bool textEqual(std::string_view a, std::string_view b) {
  const std::string_view& shorter = a.size() < b.size() ? a : b;
  const std::string_view& longer = a.size() < b.size() ? b : a;
  if (longer.substr(0, shorter.size()) != shorter) return false;
  return longer.find_first_not_of(' ', shorter.size()) == std::string_view::npos;
}

// Removes blanks (code 32) only, from the right.
constexpr std::string_view trimRight(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Changes only the letters a to z; every other code, the code page's accented letters and key
// codes above 255 among them, stays as it is.
template <std::integral Code>
constexpr Code upperCase(Code c) {
  return c >= 'a' && c <= 'z' ? static_cast<Code>(c - 'a' + 'A') : c;
}

// The same rule the other way: only A to Z become a to z. Names and switches that ignore case
// compare with it, so that no code page's letter is ever taken for another.
template <std::integral Code>
constexpr Code lowerCase(Code c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Code>(c - 'A' + 'a') : c;
}

inline std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCase(c);
  return out;
}

// Columns from `column` (counted from 1) for `length` characters; columns beyond the end of
// the source give blanks, so the result always has exactly `length` characters.
inline std::string substring(std::string_view source, std::size_t column, std::size_t length) {
  std::string out(length, ' ');
  if (column >= 1 && column <= source.size()) {
    const auto piece = source.substr(column - 1, length);
    std::copy(piece.begin(), piece.end(), out.begin());
  }
  return out;
}

template <std::size_t N>
class Text {
 public:
  static constexpr std::size_t kLength = N;

  constexpr Text() { bytes_.fill(' '); }
  constexpr Text(std::string_view value) { assign(value); }  // NOLINT: stores like the data item

  constexpr Text& operator=(std::string_view value) {
    assign(value);
    return *this;
  }

  constexpr void assign(std::string_view value) {
    const std::size_t n = std::min(value.size(), N);
    std::copy_n(value.begin(), n, bytes_.begin());
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), ' ');
  }

  constexpr std::string_view view() const { return {bytes_.data(), N}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT: a text is a text
  std::string str() const { return std::string(view()); }

  // The record bytes, for line files that read into and write from this text.
  std::span<char> bytes() { return bytes_; }

  std::string columns(std::size_t column, std::size_t length) const {
    return substring(view(), column, length);
  }
  constexpr char column(std::size_t c) const { return c >= 1 && c <= N ? bytes_[c - 1] : ' '; }

  friend constexpr bool operator==(const Text& a, std::string_view b) {
    return textEqual(a.view(), b);
  }

 private:
  std::array<char, N> bytes_{};
};

}  // namespace platform
