/*
 * Turns the bytes of one text line into a fixed-length record and says how many bytes it took and
 * whether the data ends there. A line whose LF is already in view, with no stray control bytes,
 * goes straight to the record; other lines are rebuilt byte by byte in the work buffer first. Both
 * ways finish in fillRecord, which expands tabs and pads. The file position travels only in the
 * arguments, so a caller advances by adding the consumed count to its start.
 */
#include "files/line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace files {
namespace {

constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
constexpr unsigned char kCtrlZ = 26;
constexpr char kTab = 9;

std::optional<std::span<const std::byte>> bytesAt(platform::Dos& dos, platform::Handle handle,
                                                  std::uint64_t at) {
  return dos.readAt(handle, static_cast<std::uint32_t>(at), kReadAhead);
}

bool isEndOfData(std::span<const std::byte> bytes) {
  return bytes.empty() || static_cast<unsigned char>(bytes.front()) == kCtrlZ;
}

struct PlainLine {
  std::size_t length;  // of its text
  std::size_t end;     // where its LF stands
};

// The usual line: its bytes all in view, ended by LF or CR LF, with no other CR and no Ctrl-Z.
// Nothing when the line needs the general reading.
std::optional<PlainLine> plainLine(std::span<const std::byte> view, std::size_t width) {
  if (view.empty()) return std::nullopt;
  const auto* begin = reinterpret_cast<const unsigned char*>(view.data());
  const auto* lf = static_cast<const unsigned char*>(std::memchr(begin, kLf, view.size()));
  if (!lf) return std::nullopt;
  const std::size_t end = static_cast<std::size_t>(lf - begin);
  std::size_t length = end;
  // Only one CR is taken off: in CR CR LF the first stays within the length, so the search below
  // finds it and the general reading takes over.
  if (length > 0 && begin[length - 1] == kCr) --length;
  if (length > width || std::memchr(begin, kCr, length) || std::memchr(begin, kCtrlZ, length))
    return std::nullopt;
  return PlainLine{length, end};
}

}  // namespace

bool endOfDataAt(platform::Dos& dos, platform::Handle handle, std::uint64_t at) {
  const auto bytes = bytesAt(dos, handle, at);
  return !bytes || isEndOfData(*bytes);
}

LineRead readLine(platform::Dos& dos, platform::Handle handle, std::uint64_t from,
                  std::span<std::byte> work, std::span<char> record) {
  LineRead result;
  auto view = bytesAt(dos, handle, from);
  if (!view) {
    result.endFollows = true;
    result.refused = true;
    return result;
  }

  if (const auto plain = plainLine(*view, work.size())) {
    const std::size_t lineEnd = plain->end;
    // The text is copied before the look ahead, which may read again, so the record does not
    // depend on this view outlasting that read.
    fillRecord(view->first(plain->length), record);
    result.found = true;
    result.consumed = lineEnd + 1;
    result.endFollows = lineEnd + 1 < view->size() ? isEndOfData(view->subspan(lineEnd + 1))
                                                   : endOfDataAt(dos, handle, from + lineEnd + 1);
    return result;
  }

  // The general reading, byte by byte into the work buffer: CR overwrites from column 1, the
  // line may run over several reads, bytes beyond the buffer are dropped but consumed.
  enum class Stop { NoData, CtrlZ, LineFeed };
  std::uint64_t consumed = 0;
  std::size_t column = 0;    // c
  std::size_t furthest = 0;  // m
  const std::size_t width = work.size();
  std::byte* const buffer = work.data();
  Stop stop = Stop::NoData;
  std::size_t pos = 0;
  for (;;) {
    if (pos == view->size()) {
      if (view->empty()) break;
      view = bytesAt(dos, handle, from + consumed);
      if (!view) {
        result.endFollows = true;
        // The count so far stays in the local variable, so the caller sees 0 consumed bytes.
        result.refused = true;
        return result;
      }
      pos = 0;
      if (view->empty()) break;
    }
    const auto byte = static_cast<unsigned char>((*view)[pos]);
    // Tested before the counts move on, so a Ctrl-Z is not consumed and the next read meets it
    // again.
    if (byte == kCtrlZ) {
      stop = Stop::CtrlZ;
      break;
    }
    ++pos;
    ++consumed;
    if (byte == kLf) {
      stop = Stop::LineFeed;
      break;
    }
    if (byte == kCr) {
      furthest = std::max(furthest, column);
      column = 0;
    } else {
      // A tab takes one place here and is expanded only after all overwriting. The column counts
      // on past the buffer, hence the cap on the length below.
      if (column < width) buffer[column] = (*view)[pos - 1];
      ++column;
    }
  }

  if (consumed == 0 && stop != Stop::LineFeed) {
    // Nothing there, or a Ctrl-Z first: no line.
    result.endFollows = true;
    return result;
  }
  // ABCDE, CR, XY, LF leaves furthest 5 and column 2, so five bytes count and the record starts
  // XYCDE. Columns fill from 0 without gaps, so no stale buffer byte is included.
  fillRecord(work.first(std::min(std::max(furthest, column), width)), record);
  result.found = true;
  result.consumed = consumed;
  if (stop == Stop::LineFeed) {
    result.endFollows = pos < view->size() ? isEndOfData(view->subspan(pos))
                                           : endOfDataAt(dos, handle, from + consumed);
  } else {
    result.endFollows = true;
  }
  return result;
}

void fillRecord(std::span<const std::byte> line, std::span<char> record) {
  const std::size_t length = record.size();
  char* const out = record.data();
  // Each byte fills at least one column, so a tab beyond the record's length cannot matter.
  const std::size_t direct = std::min(line.size(), length);
  if (direct == 0 || !std::memchr(line.data(), kTab, direct)) {
    if (direct > 0) std::memcpy(out, line.data(), direct);
    std::memset(out + direct, ' ', length - direct);
    return;
  }
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size() && column < length; ++i) {
    const char ch = static_cast<char>(line[i]);
    if (ch == kTab) {
      // From column 3 a tab leads to 8, from 8 to 16; in a record of 10 the latter stops at 10.
      const std::size_t stop = std::min(length, (column / 8 + 1) * 8);
      std::memset(out + column, ' ', stop - column);
      column = stop;
    } else {
      out[column++] = ch;
    }
  }
  std::memset(out + column, ' ', length - column);
}

}  // namespace files
