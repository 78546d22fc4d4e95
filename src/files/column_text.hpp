// A text that a record must hold at a given column, such as a column title of a table header. A
// line is recognised by a few of them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace files {

struct ColumnText {
  std::size_t column;  // counted from 1
  std::string_view text;
};

// True when the record holds every text at its column, byte for byte; columns beyond the
// record count as blanks.
constexpr bool holdsAll(std::string_view record, std::span<const ColumnText> key) {
  for (const ColumnText& part : key) {
    const std::size_t from = part.column - 1;
    if (from + part.text.size() <= record.size()) {
      for (std::size_t i = 0; i < part.text.size(); ++i)
        if (record[from + i] != part.text[i]) return false;
      continue;
    }
    for (std::size_t i = 0; i < part.text.size(); ++i) {
      const std::size_t at = from + i;
      if ((at < record.size() ? record[at] : ' ') != part.text[i]) return false;
    }
  }
  return true;
}

}  // namespace files
