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
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "files/control_bytes.hpp"
#include "files/line_skipping.hpp"
#include "platform/ctrl_break.hpp"

namespace files {
namespace {

// Whether the bytes at `at` spell the anchor's text.
bool holdsAnchorText(const unsigned char* bytes, std::size_t size, std::size_t at,
                     const Anchor& anchor) {
  const std::string_view text = anchor.text;
  if (at + text.size() > size) return false;
  if (anchor.bytes.mask != 0 && at + sizeof anchor.bytes.word <= size)
    return holdsTextWord(bytes + at, anchor.bytes);
  return std::memcmp(bytes + at, text.data(), text.size()) == 0;
}

#if defined(__SSE2__)
// Which of the `last` bytes (at most 16, at most `at`) right before `at` equal `byte`, one bit
// each: bit 15 for the byte right before `at`, bit 14 for the one before, and so on. Sixteen
// bytes are looked at in one step, those before `at`, or the first sixteen when `at` is
// nearer to the start: so `at` or `size` must be at least 16.
unsigned bytesBefore(const unsigned char* bytes, std::size_t at, std::size_t last,
                     unsigned char byte) {
  const unsigned char* const from = at >= 16 ? bytes + at - 16 : bytes;
  const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  auto equal = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8(static_cast<char>(byte)))));
  if (at < 16) equal <<= 16 - at;  // the byte right before `at` to bit 15
  return last == 0 ? 0 : equal & (0xFFFFu << (16 - last)) & 0xFFFFu;
}

// The place after the byte of the highest bit that bytesBefore gave.
std::size_t afterHighest(std::size_t at, unsigned bits) {
  return at + static_cast<std::size_t>(std::bit_width(bits)) - 16;
}
#endif

// Where the line of the byte at `at` starts: after the last LF before it, or at 0. Lines are
// short: the bytes before `at` are looked at sixteen at a time, backwards.
std::size_t lineStartOf(const unsigned char* bytes, std::size_t size, std::size_t at) {
#if defined(__SSE2__)
  for (; at >= 16; at -= 16) {
    if (const unsigned lineFeeds = bytesBefore(bytes, at, 16, kLf); lineFeeds != 0)
      return afterHighest(at, lineFeeds);
  }
  if (at > 0 && size >= 16) {
    const unsigned lineFeeds = bytesBefore(bytes, at, at, kLf);
    return lineFeeds != 0 ? afterHighest(at, lineFeeds) : 0;
  }
#else
  (void)size;
#endif
  while (at > 0 && bytes[at - 1] != kLf) --at;
  return at;
}

// The start of the line of the byte at `at` when it lies at most `reach` bytes (at most `at`)
// before it; none when the line starts further back.
std::optional<std::size_t> nearLineStart(const unsigned char* bytes, std::size_t size,
                                         std::size_t at, std::size_t reach) {
#if defined(__SSE2__)
  // The line starts within reach when one of the reach + 1 bytes before `at` is its LF, or
  // when all the bytes before `at` are within reach.
  if (reach < 16 && (at >= 16 || size >= 16)) {
    const unsigned lineFeeds = bytesBefore(bytes, at, std::min(reach + 1, at), kLf);
    if (lineFeeds != 0) return afterHighest(at, lineFeeds);
    if (reach == at) return 0;
    return std::nullopt;
  }
#else
  (void)size;
#endif
  std::size_t lineStart = at;
  while (lineStart > at - reach && bytes[lineStart - 1] != kLf) --lineStart;
  if (lineStart > 0 && bytes[lineStart - 1] != kLf) return std::nullopt;
  return lineStart;
}

// The record column (from 1) of the byte at `at`, whose line starts at `lineStart` and holds
// no CR before it: every byte takes a column, a tab moves to the next tab stop.
std::size_t recordColumn(const unsigned char* bytes, std::size_t size, std::size_t lineStart,
                         std::size_t at) {
#if defined(__SSE2__)
  if (at - lineStart <= 16 && (at >= 16 || size >= 16) &&
      bytesBefore(bytes, at, at - lineStart, kTab) == 0)
    return at - lineStart + 1;
#else
  (void)size;
#endif
  std::size_t column = 0;  // 0-based
  for (std::size_t i = lineStart; i < at; ++i)
    column = bytes[i] == kTab ? (column / 8 + 1) * 8 : column + 1;
  return column + 1;
}

// A place that needs a closer look, and for the anchor's text the start of its line. Two
// words, so that it comes back in registers: a result stored field by field in memory and
// copied at once stalls on reading those stores back.
inline constexpr std::size_t kNoPlace = SIZE_MAX;
struct Stop {
  std::size_t place;      // kNoPlace: none
  std::size_t lineStart;  // kNoPlace: not worked out (a CR or a Ctrl-Z)
};

// Whether the place `at` needs a closer look: a CR that is not followed by LF (or by nothing
// known), a Ctrl-Z, or the anchor's text at the anchor's column of its line. The view starts
// at the start of a line, and any CR or Ctrl-Z before `at` has been a stop already.
Stop stopAt(const unsigned char* bytes, std::size_t size, std::size_t at, const Anchor& anchor) {
  constexpr Stop kNoStop{kNoPlace, kNoPlace};
  const unsigned char byte = bytes[at];
  if (byte == kCr) {
    if (at + 1 == size || bytes[at + 1] != kLf) return {at, kNoPlace};
    return kNoStop;
  }
  if (byte == kCtrlZ) return {at, kNoPlace};
  if (!holdsAnchorText(bytes, size, at, anchor)) return kNoStop;
  // A tab only ever moves a byte to a later column: a byte more than column - 1 bytes into its
  // line cannot be at the anchor's column, so only that many bytes before it are looked at.
  const auto lineStart = nearLineStart(bytes, size, at, std::min(at, anchor.column - 1));
  if (!lineStart || recordColumn(bytes, size, *lineStart, at) != anchor.column) return kNoStop;
  return {at, *lineStart};
}

// The character the searches want right after the anchor's first: its second. A text of one
// character has none, and every byte after it will do (`anyAfter` all ones).
struct AfterFirst {
  char second;
  char anyAfter;
};

AfterFirst afterFirstOf(const Anchor& anchor) {
  if (anchor.text.size() > 1) return {anchor.text[1], 0};
  return {0, static_cast<char>(-1)};
}

// The first place from `i` on that needs a closer look; none (kNoPlace) when there is none.
Stop firstStopFrom(const unsigned char* bytes, std::size_t size, const Anchor& anchor,
                   std::size_t i) {
#if defined(__SSE2__)
  // Sixteen places at a time: the anchor's first two characters and its confirming one in
  // place, a CR, a Ctrl-Z.
  const std::size_t confirmOffset = anchor.confirmOffset;
  const __m128i firsts = _mm_set1_epi8(static_cast<char>(anchor.text.front()));
  const AfterFirst afterFirst = afterFirstOf(anchor);
  const __m128i seconds = _mm_set1_epi8(afterFirst.second);
  const __m128i anyAfter = _mm_set1_epi8(afterFirst.anyAfter);
  const __m128i confirms = _mm_set1_epi8(anchor.confirm);
  const __m128i crs = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i lineFeeds = _mm_set1_epi8(static_cast<char>(kLf));
  const __m128i ctrlZs = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  for (; i + 16 + std::max<std::size_t>(confirmOffset, 1) <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
    const __m128i atConfirm =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + confirmOffset));
    const __m128i anchors = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(chunk, firsts), _mm_cmpeq_epi8(atConfirm, confirms)),
        _mm_or_si128(_mm_cmpeq_epi8(next, seconds), anyAfter));
    const __m128i innerCrs =
        _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeeds), _mm_cmpeq_epi8(chunk, crs));
    const __m128i maybe =
        _mm_or_si128(anchors, _mm_or_si128(innerCrs, _mm_cmpeq_epi8(chunk, ctrlZs)));
    for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(maybe)); bits != 0; bits &= bits - 1) {
      const std::size_t place = i + static_cast<std::size_t>(std::countr_zero(bits));
      if (const Stop stop = stopAt(bytes, size, place, anchor); stop.place != kNoPlace) return stop;
    }
  }
#endif
  for (; i < size; ++i)
    if (const Stop stop = stopAt(bytes, size, i, anchor); stop.place != kNoPlace) return stop;
  return {kNoPlace, kNoPlace};
}

#if defined(__x86_64__)
// A place from `at` on that may need a closer look, as firstStopFrom's search tells them,
// thirty-two places at a time on a processor with AVX2; or, with `found` false, where the
// search stopped short of the end for want of whole pieces.
struct Candidate {
  std::size_t at;
  bool found;
};

[[gnu::target("avx2")]] Candidate nextCandidateWide(const unsigned char* bytes, std::size_t size,
                                                    const Anchor& anchor, std::size_t at) {
  const std::size_t confirmOffset = anchor.confirmOffset;
  const __m256i firsts = _mm256_set1_epi8(static_cast<char>(anchor.text.front()));
  const AfterFirst afterFirst = afterFirstOf(anchor);
  const __m256i seconds = _mm256_set1_epi8(afterFirst.second);
  const __m256i anyAfter = _mm256_set1_epi8(afterFirst.anyAfter);
  const __m256i confirms = _mm256_set1_epi8(anchor.confirm);
  const __m256i crs = _mm256_set1_epi8(static_cast<char>(kCr));
  const __m256i lineFeeds = _mm256_set1_epi8(static_cast<char>(kLf));
  const __m256i ctrlZs = _mm256_set1_epi8(static_cast<char>(kCtrlZ));
  for (; at + 32 + std::max<std::size_t>(confirmOffset, 1) <= size; at += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 1));
    const __m256i atConfirm =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + confirmOffset));
    const __m256i anchors = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(chunk, firsts), _mm256_cmpeq_epi8(atConfirm, confirms)),
        _mm256_or_si256(_mm256_cmpeq_epi8(next, seconds), anyAfter));
    const __m256i innerCrs =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lineFeeds), _mm256_cmpeq_epi8(chunk, crs));
    const __m256i maybe =
        _mm256_or_si256(anchors, _mm256_or_si256(innerCrs, _mm256_cmpeq_epi8(chunk, ctrlZs)));
    if (const auto bits = static_cast<unsigned>(_mm256_movemask_epi8(maybe)); bits != 0) {
      // Code without AVX runs slowly while the upper halves of the wide registers are in
      // use, and the compiler does not always clear them on the way out (with link-time
      // optimisation it may not): cleared here, by hand.
      _mm256_zeroupper();
      return {at + static_cast<std::size_t>(std::countr_zero(bits)), true};
    }
  }
  _mm256_zeroupper();
  return {at, false};
}

// As firstStopFrom from the start, with the wide search.
Stop firstStopWide(const unsigned char* bytes, std::size_t size, const Anchor& anchor) {
  for (std::size_t at = 0;;) {
    const Candidate candidate = nextCandidateWide(bytes, size, anchor, at);
    if (!candidate.found) return firstStopFrom(bytes, size, anchor, candidate.at);
    if (const Stop stop = stopAt(bytes, size, candidate.at, anchor); stop.place != kNoPlace)
      return stop;
    at = candidate.at + 1;
  }
}
#endif

// The first place in the bytes that needs a closer look; none (kNoPlace) when there is none.
Stop firstStop(const unsigned char* bytes, std::size_t size, const Anchor& anchor, bool wide) {
#if defined(__x86_64__)
  if (wide) return firstStopWide(bytes, size, anchor);
#else
  (void)wide;
#endif
  return firstStopFrom(bytes, size, anchor, 0);
}

}  // namespace

#if defined(__x86_64__)
namespace {
// Settled once, before main: the processor does not change under the program.
const bool kWideSearch = [] {
  __builtin_cpu_init();  // needed before constructors have run
  return __builtin_cpu_supports("avx2") != 0;
}();
}  // namespace
#endif

bool detail::wideSearchAvailable() {
#if defined(__x86_64__)
  return kWideSearch;
#else
  return false;
#endif
}

SkippedLines skipLines(const HeldView& held, std::uint64_t from, const Anchor& anchor) {
  return detail::skipLinesSearching(held, from, anchor, detail::wideSearchAvailable());
}

SkippedLines detail::skipLinesSearching(const HeldView& held, std::uint64_t from,
                                        const Anchor& anchor, bool wide) {
  if (anchor.text.empty() || platform::breakPending()) return {};
  const std::span<const std::byte> view = held.heldFrom(from);
  if (view.empty()) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(view.data());
  const std::size_t size = view.size();

  // The lines wholly before the first stop may go; when there is no stop, the lines before the
  // last byte, so that a byte is known to follow each of them.
  const Stop stop = firstStop(bytes, size, anchor, wide);
  std::size_t end = stop.lineStart != kNoPlace ? stop.lineStart
                    : stop.place != kNoPlace   ? lineStartOf(bytes, size, stop.place)
                                               : lineStartOf(bytes, size, size - 1);
  // A Ctrl-Z right after a line ends the data there: that line's read sets the end flag.
  if (end > 0 && end < size && bytes[end] == kCtrlZ) end = lineStartOf(bytes, size, end - 1);
  if (end == 0) return {};
  return {true, from + end};
}

}  // namespace files
