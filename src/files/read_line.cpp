// Reading one line into the record of a line file. Every read names its position, so nothing
// depends on where the file pointer was. The usual line is copied from the bytes DOS holds straight
// into the record; only the others (a CR or Ctrl-Z inside the line, a line longer than the work
// buffer, one that runs past the held bytes) are built in the work buffer.
#include "files/read_line.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/byte_scans.hpp"
#include "files/control_bytes.hpp"
#include "files/line_file.hpp"
#include "platform/fatal_halt.hpp"
#include "platform/pool_block.hpp"

namespace files {
namespace {

bool isEndOfData(std::span<const std::byte> bytes) {
  return bytes.empty() || static_cast<unsigned char>(bytes.front()) == kCtrlZ;
}

struct PlainLine {
  std::size_t length;    // of its text
  std::size_t end;       // where its LF stands
  std::size_t firstTab;  // where its first tab stands; `length` when it has none
};

// The usual line: all its bytes in view, ended by LF or CR LF, no longer than the work buffer, with
// no other CR and no Ctrl-Z. Nothing when the line needs the general reading.
std::optional<PlainLine> plainLine(std::span<const std::byte> view, std::size_t width) {
  const auto* begin = reinterpret_cast<const unsigned char*>(view.data());
  const LineScan scan = scanLine(begin, view.size());
  if (scan.lf == view.size()) return std::nullopt;
  std::size_t length = scan.lf;
  if (length > 0 && begin[length - 1] == kCr) --length;
  if (length > width || scan.special < length) return std::nullopt;
  return PlainLine{length, scan.lf, std::min(scan.firstTab, length)};
}

#if defined(__SSE2__)
// 0, 1, 2, ... : the column of each byte of a lane.
constexpr auto kColumnNumbers = [] {
  std::array<char, 128> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<char>(i);
  return numbers;
}();

// Fills sixteen record bytes from column `at` (counted from 0). A byte whose column is below the
// line's length (which `lengths` holds in every byte) is copied from the line; the others become
// blanks. One comparison decides all sixteen (bench/README.md, "Earlier rounds": the second round's
// line reading, "the record filled by blending").
void blendLane(const std::byte* source, std::size_t at, __m128i lengths, char* out) {
  const __m128i columns =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kColumnNumbers.data() + at));
  const __m128i keep = _mm_cmpgt_epi8(lengths, columns);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at));
  const __m128i blanks = _mm_set1_epi8(' ');
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                   _mm_or_si128(_mm_and_si128(keep, bytes), _mm_andnot_si128(keep, blanks)));
}
#endif

// Fills the record from a line whose first tab is known (`firstTab`; the line's length when it has
// none). `readable` is how many bytes from the line's start may be read: the line and what follows
// it in view.
void fillRecordFrom(std::span<const std::byte> line, std::size_t firstTab, std::size_t readable,
                    std::span<char> record) {
  const std::size_t direct = std::min(line.size(), record.size());
  if (firstTab < direct) {
    fillRecord(line, record);
    return;
  }
  char* const out = record.data();
#if defined(__SSE2__)
  // blendLane compares columns as signed bytes, so this way takes records of at most 127
  // characters.
  if (record.size() >= 16 && record.size() <= kColumnNumbers.size() - 1 &&
      readable >= record.size()) {
    const __m128i lengths = _mm_set1_epi8(static_cast<char>(direct));
    std::size_t at = 0;
    // Lanes wholly within the line are copied as they are; the others are blended.
    for (; at + 16 <= direct; at += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at)));
    }
    for (; at + 16 <= record.size(); at += 16) blendLane(line.data(), at, lengths, out);
    if (at < record.size()) blendLane(line.data(), record.size() - 16, lengths, out);
    return;
  }
#endif
  (void)readable;
  if (direct > 0) std::memcpy(out, line.data(), direct);
  std::memset(out + direct, ' ', record.size() - direct);
}

LineRead refusedRead() {
  LineRead result;
  result.endFollows = true;
  result.refused = true;
  return result;
}

// The general reading, byte by byte into a work buffer taken from the DOS memory for this read. A
// CR sends the bytes after it back to column 1, the line may run over several DOS reads, and bytes
// beyond the buffer are consumed but dropped. Only the lines that plainLine turns down come here.
[[gnu::noinline]] LineRead readLineByteByByte(HeldView& bytes, std::uint64_t from,
                                              std::span<const std::byte> firstView,
                                              std::size_t width, std::span<char> record,
                                              bool live) {
  platform::PoolBlock work(bytes.dos(), width);
  if (!work) platform::fatalHalt(platform::kHaltNoMemory);
  LineRead result;
  std::optional<std::span<const std::byte>> view = firstView;
  enum class Stop { NoData, CtrlZ, LineFeed };
  std::uint64_t consumed = 0;
  std::size_t column = 0;    // where the next byte goes
  std::size_t furthest = 0;  // the furthest column reached before a CR
  std::byte* const buffer = work.bytes().data();
  Stop stop = Stop::NoData;
  std::size_t pos = 0;
  for (;;) {
    if (pos == view->size()) {
      if (view->empty()) break;
      view = bytes.from(from + consumed);
      if (!view) return refusedRead();
      pos = 0;
      if (view->empty()) break;
    }
    const auto byte = static_cast<unsigned char>((*view)[pos]);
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
      if (column < width) buffer[column] = (*view)[pos - 1];
      ++column;
    }
  }

  if (consumed == 0 && stop != Stop::LineFeed) {
    // Nothing there, or a Ctrl-Z first: no line.
    result.endFollows = true;
    return result;
  }
  fillRecord(work.bytes().first(std::min(std::max(furthest, column), width)), record);
  result.found = true;
  result.consumed = consumed;
  if (stop == Stop::LineFeed) {
    if (pos < view->size()) {
      result.endFollows = isEndOfData(view->subspan(pos));
    } else if (live) {
      result.lookAheadOwed = true;
    } else {
      result.endFollows = endOfDataAt(bytes, from + consumed, result.lookAheadRefused);
    }
  } else {
    result.endFollows = true;
  }
  return result;
}

}  // namespace

bool endOfDataAt(HeldView& bytes, std::uint64_t at, bool& refused) {
  const auto view = bytes.from(at);
  refused = !view;
  return !view || isEndOfData(*view);
}

void LineFile::payOwedLine(std::uint64_t owedFrom, std::uint64_t upTo) {
  if (owedFrom == kNothingOwed || upTo <= owedFrom) return;
  const std::span<const std::byte> held = held_.heldFrom(owedFrom);
  const auto length = static_cast<std::size_t>(upTo - owedFrom);
  if (held.size() < length) return;  // does not happen: skipped lines stay held until read
  const std::string_view lines(reinterpret_cast<const char*>(held.data()), length);
  std::size_t textEnd = length - 1;  // the LF that ends the owed line
  const std::size_t lineFeedBefore = lines.substr(0, textEnd).rfind(static_cast<char>(kLf));
  const std::size_t lineStart = lineFeedBefore == std::string_view::npos ? 0 : lineFeedBefore + 1;
  if (textEnd > lineStart && lines[textEnd - 1] == static_cast<char>(kCr)) --textEnd;
  fillRecord(held.subspan(lineStart, textEnd - lineStart), record_);
}

void LineFile::checkWorkBufferMemory() {
  if (dos().largestFreeBlock() < workWidth_) platform::fatalHalt(platform::kHaltNoMemory);
  memoryCheckedAt_ = memoryChanges_;
}

LineRead LineFile::readLine(std::uint64_t from, std::size_t width, std::uint64_t owedFrom) {
  std::span<const std::byte> view = held_.heldFrom(from);
  if (view.empty()) {
    payOwedLine(owedFrom, from);
    const auto fresh = held_.from(from);
    if (!fresh) return refusedRead();
    view = *fresh;
  }
  const auto plain = plainLine(view, width);
  if (!plain) {
    payOwedLine(owedFrom, from);
    const LineRead line = readLineByteByByte(held_, from, view, width, record_, live_);
    if (line.lookAheadRefused) noteRefusedRead();
    return line;
  }

  const std::size_t lineEnd = plain->end;
  fillRecordFrom(view.first(plain->length), plain->firstTab, view.size(), record_);
  if (lineEnd + 1 < view.size())
    return LineRead{true, lineEnd + 1, isEndOfData(view.subspan(lineEnd + 1))};
  // A live capture's next bytes may be a long time coming: the row just read is converted and
  // written first, and whether more follows is asked only when ATEND asks.
  if (live_) {
    LineRead owed{true, lineEnd + 1};
    owed.lookAheadOwed = true;
    return owed;
  }
  // The line ends where the held bytes end, so the look-ahead asks DOS.
  bool lookAheadRefused = false;
  const bool endFollows = endOfDataAt(held_, from + lineEnd + 1, lookAheadRefused);
  if (lookAheadRefused) noteRefusedRead();
  return LineRead{true, lineEnd + 1, endFollows};
}

void fillRecord(std::span<const std::byte> line, std::span<char> record) {
  const std::size_t length = record.size();
  char* const out = record.data();
  const auto* in = reinterpret_cast<const char*>(line.data());
  std::size_t column = 0;
  std::size_t i = 0;
  // The text between tabs goes over in one copy; each tab becomes blanks to the next stop.
  while (i < line.size() && column < length) {
    const std::size_t rest = line.size() - i;
    const auto* tab = static_cast<const char*>(std::memchr(in + i, kTab, rest));
    const std::size_t run =
        std::min(tab ? static_cast<std::size_t>(tab - (in + i)) : rest, length - column);
    std::memcpy(out + column, in + i, run);
    column += run;
    i += run;
    if (!tab || column >= length) break;
    const std::size_t stop = std::min(length, (column / 8 + 1) * 8);
    std::memset(out + column, ' ', stop - column);
    column = stop;
    ++i;
  }
  std::memset(out + column, ' ', length - column);
}

}  // namespace files
