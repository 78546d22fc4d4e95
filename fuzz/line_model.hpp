// An independent model of how a line file reads a text file: lines end at LF, a CR starts the
// line over from its first column, Ctrl-Z ends the data, tabs expand to stops every 8 columns.
// The fuzz targets compare the real reader with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline constexpr char kCtrlZ = 26;

struct ModelLine {
  std::string record;    // exactly the record length
  std::size_t next = 0;  // where the read after this one starts
};

// True when no line follows `at`.
inline bool modelAtEnd(std::string_view bytes, std::size_t at) {
  return at >= bytes.size() || bytes[at] == kCtrlZ;
}

// The line that starts at `at`, filled into a record of `length`; nullopt when there is none.
inline std::optional<ModelLine> modelRead(std::string_view bytes, std::size_t at,
                                          std::size_t length) {
  std::string line;
  std::size_t column = 0;
  std::size_t i = at;
  for (; i < bytes.size(); ++i) {
    const char b = bytes[i];
    if (b == kCtrlZ) break;
    if (b == '\n') {
      ++i;
      break;
    }
    if (b == '\r') {
      column = 0;
      continue;
    }
    // Columns past the record can never reach it, even with tabs, so they are not kept.
    if (column < 4 * length) {
      if (column >= line.size()) line.resize(column + 1, ' ');
      line[column] = b;
    }
    ++column;
  }
  if (i == at) return std::nullopt;
  ModelLine out;
  for (const char c : line) {
    if (out.record.size() >= length) break;
    if (c == '\t') {
      do out.record.push_back(' ');
      while (out.record.size() % 8 != 0);
    } else {
      out.record.push_back(c);
    }
  }
  out.record.resize(length, ' ');
  out.next = i;
  return out;
}

// Every record that a REWIND and READNEXT-until-ATEND loop gives.
inline std::vector<std::string> modelRecords(std::string_view bytes, std::size_t length) {
  std::vector<std::string> records;
  std::size_t at = 0;
  while (!modelAtEnd(bytes, at)) {
    auto line = modelRead(bytes, at, length);
    if (!line) break;
    records.push_back(std::move(line->record));
    at = line->next;
  }
  return records;
}

}  // namespace fuzz
