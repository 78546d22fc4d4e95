// A plain model of how a line file reads a text file, written from the line rules and nothing
// else: LF ends a line, CR goes back to the first column, Ctrl-Z ends the data unconsumed,
// tabs expand to stops every 8 columns, a long line is cut to the record and a short one padded
// with blanks. The tests and the fuzz targets compare the real reading with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

inline constexpr char kModelCtrlZ = '\x1a';

struct ModelLine {
  std::string record;    // exactly the record's length
  std::size_t next = 0;  // where the read after this one starts
};

// True when no line follows `at`: the end of the bytes, or a Ctrl-Z.
inline bool modelAtEnd(std::string_view bytes, std::size_t at) {
  return at >= bytes.size() || bytes[at] == kModelCtrlZ;
}

// The line that starts at `at`, filled into a record of `recordLength`; none when there is no
// line there (the end of the bytes or a Ctrl-Z).
inline std::optional<ModelLine> modelRead(std::string_view bytes, std::size_t at,
                                          std::size_t recordLength) {
  // The line as a print head would leave it. A column at or past the record's length can never
  // reach the record, because a tab only moves text to the right, so such columns are not kept.
  // This also models the work buffer, which drops the bytes past its end.
  std::string line;
  std::size_t column = 0;
  std::size_t i = at;
  for (; i < bytes.size() && bytes[i] != kModelCtrlZ; ++i) {
    const char byte = bytes[i];
    if (byte == '\n') {
      ++i;
      break;
    }
    if (byte == '\r') {
      column = 0;
      continue;
    }
    if (column < recordLength) {
      if (column >= line.size()) line.resize(column + 1, ' ');
      line[column] = byte;
    }
    ++column;
  }
  if (i == at) return std::nullopt;
  ModelLine out;
  for (const char ch : line) {
    if (out.record.size() >= recordLength) break;
    if (ch != '\t') {
      out.record += ch;
      continue;
    }
    do out.record += ' ';
    while (out.record.size() % 8 != 0);
  }
  out.record.resize(recordLength, ' ');
  out.next = i;
  return out;
}

// Every record that REWIND and then READNEXT until ATEND give.
inline std::vector<std::string> modelRecords(std::string_view bytes, std::size_t recordLength) {
  std::vector<std::string> records;
  for (std::size_t at = 0; !modelAtEnd(bytes, at);) {
    auto line = modelRead(bytes, at, recordLength);
    if (!line) break;
    records.push_back(std::move(line->record));
    at = line->next;
  }
  return records;
}

}  // namespace test_support
