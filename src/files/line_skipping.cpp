// Passing over capture lines that cannot hold a key, many at a time.
//
// The record of a line holds a text without blanks at some column only if the line's bytes
// hold that text: tabs and the padding of a short line only add blanks, and cutting a long
// line only takes bytes away. The one exception is a CR inside a line, which lets later bytes
// overwrite earlier columns; and a Ctrl-Z ends the data. So every line before the first
// place that holds the key's longest blank-free text, a CR that does not end a line or a
// Ctrl-Z can be passed over without a closer look.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/control_bytes.hpp"
#include "files/line_skipping.hpp"
#include "platform/ctrl_break.hpp"

namespace files {
namespace {

// The part of the key looked for: its longest text without a blank, with its column.
struct Anchor {
  std::string_view text;  // empty when every text of the key has a blank
  std::size_t column;     // counted from 1
};

Anchor anchorOf(std::span<const ColumnText> key) {
  Anchor anchor{{}, 0};
  for (const ColumnText& part : key)
    if (part.text.find(' ') == std::string_view::npos && part.text.size() > anchor.text.size())
      anchor = {part.text, part.column};
  return anchor;
}

// The record column (from 1) of the byte at `at`, whose line starts at `lineStart` and holds
// no CR before it: every byte takes a column, a tab moves to the next tab stop.
std::size_t recordColumn(const unsigned char* bytes, std::size_t lineStart, std::size_t at) {
  const auto* tab =
      static_cast<const unsigned char*>(std::memchr(bytes + lineStart, kTab, at - lineStart));
  if (!tab) return at - lineStart + 1;
  std::size_t column = 0;  // 0-based
  for (std::size_t i = lineStart; i < at; ++i)
    column = bytes[i] == kTab ? (column / 8 + 1) * 8 : column + 1;
  return column + 1;
}

// Whether the place `at` needs a closer look: a CR that is not followed by LF (or by nothing
// known), a Ctrl-Z, or the anchor's text at the anchor's column of its line. The view starts
// at the start of a line, and any CR or Ctrl-Z before `at` has been a stop already.
bool isStop(const unsigned char* bytes, std::size_t size, std::size_t at, const Anchor& anchor) {
  const unsigned char byte = bytes[at];
  if (byte == kCr) return at + 1 == size || bytes[at + 1] != kLf;
  if (byte == kCtrlZ) return true;
  const std::string_view text = anchor.text;
  if (at + text.size() > size) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (bytes[at + i] != static_cast<unsigned char>(text[i])) return false;
  const void* lineFeed = memrchr(bytes, kLf, at);
  const std::size_t lineStart =
      lineFeed ? static_cast<std::size_t>(static_cast<const unsigned char*>(lineFeed) - bytes) + 1
               : 0;
  // A tab only ever moves a byte to a later column: a byte too far into its line cannot be
  // at the anchor's column.
  if (at - lineStart + 1 > anchor.column) return false;
  return recordColumn(bytes, lineStart, at) == anchor.column;
}

// The first place in the bytes that needs a closer look; `size` when there is none.
std::size_t firstStop(const unsigned char* bytes, std::size_t size, const Anchor& anchor) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen places at a time: the anchor's first and last characters in place, a CR, a Ctrl-Z.
  const std::size_t lastOfAnchor = anchor.text.size() - 1;
  const __m128i firsts = _mm_set1_epi8(static_cast<char>(anchor.text.front()));
  const __m128i lasts = _mm_set1_epi8(static_cast<char>(anchor.text.back()));
  const __m128i crs = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i lineFeeds = _mm_set1_epi8(static_cast<char>(kLf));
  const __m128i ctrlZs = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  for (; i + 16 + std::max<std::size_t>(lastOfAnchor, 1) <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
    const __m128i atLast =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + lastOfAnchor));
    const __m128i anchors =
        _mm_and_si128(_mm_cmpeq_epi8(chunk, firsts), _mm_cmpeq_epi8(atLast, lasts));
    const __m128i innerCrs =
        _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeeds), _mm_cmpeq_epi8(chunk, crs));
    const __m128i maybe =
        _mm_or_si128(anchors, _mm_or_si128(innerCrs, _mm_cmpeq_epi8(chunk, ctrlZs)));
    for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(maybe)); bits != 0; bits &= bits - 1) {
      const std::size_t place = i + static_cast<std::size_t>(std::countr_zero(bits));
      if (isStop(bytes, size, place, anchor)) return place;
    }
  }
#endif
  for (; i < size; ++i)
    if (isStop(bytes, size, i, anchor)) return i;
  return size;
}

// Where the last LF before `end` stands, if any.
std::optional<std::size_t> lastLineFeedBefore(const unsigned char* bytes, std::size_t end) {
  if (end == 0) return std::nullopt;
  const void* found = memrchr(bytes, kLf, end);
  if (!found) return std::nullopt;
  return static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
}

}  // namespace

SkippedLines skipLines(const HeldView& held, std::uint64_t from, std::span<const ColumnText> key) {
  const Anchor anchor = anchorOf(key);
  if (anchor.text.empty() || platform::breakPending()) return {};
  const std::span<const std::byte> view = held.heldFrom(from);
  if (view.empty()) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(view.data());
  const std::size_t size = view.size();

  // The lines wholly before the first stop may go; when there is no stop, the lines before the
  // last byte, so that a byte is known to follow each of them.
  const std::size_t stop = firstStop(bytes, size, anchor);
  auto lastEnd = lastLineFeedBefore(bytes, stop < size ? stop : size - 1);
  // A Ctrl-Z right after a line ends the data there: that line's read sets the end flag.
  if (lastEnd && *lastEnd + 1 < size && bytes[*lastEnd + 1] == kCtrlZ)
    lastEnd = lastLineFeedBefore(bytes, *lastEnd);
  if (!lastEnd) return {};
  const auto endBefore = lastLineFeedBefore(bytes, *lastEnd);
  const std::size_t lastStart = endBefore ? *endBefore + 1 : 0;
  std::size_t textEnd = *lastEnd;
  if (textEnd > lastStart && bytes[textEnd - 1] == kCr) --textEnd;
  return {true, from + lastStart, *lastEnd + 1 - lastStart,
          view.subspan(lastStart, textEnd - lastStart)};
}

}  // namespace files
