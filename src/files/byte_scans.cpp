// The byte scans of line reading, each fast one followed by its plain twin.
//
// The fast scans test 16 or 32 bytes in one step with the processor's vector instructions (SSE2,
// which every x86-64 processor has, and AVX2 for the key search where the processor has it);
// without them they are the plain loops. What they gained is measured in bench/README.md: "Earlier
// rounds" (the second round's line reading and passing over lines) and "Third round" (line starts
// and tabs found sixteen bytes at a time, the search 32 places at a time).
#include "files/byte_scans.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// The header spells its answers with C's _Bool, which clang does not take in C++; clang
// builds (the fuzz targets, the static checks) keep the compiler's own probe below.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>  // the C library's own answers about the processor
#endif
#endif

#include "files/control_bytes.hpp"

namespace files {
namespace {

// ---- Where a line ends -------------------------------------------------------------------

// The first CR or Ctrl-Z and the first tab noted so far.
struct Noted {
  std::size_t special;
  std::size_t firstTab;
};

// Notes a control byte at `at`; true when it is the LF that ends the line.
bool noteControl(unsigned char byte, std::size_t at, Noted& noted) {
  if (byte == kLf) return true;
  if (byte == kCr || byte == kCtrlZ) noted.special = std::min(noted.special, at);
  if (byte == kTab) noted.firstTab = std::min(noted.firstTab, at);
  return false;
}

}  // namespace

LineScan scanLine(const unsigned char* bytes, std::size_t size) {
  Noted noted{size, size};
  std::size_t i = 0;
#if defined(__SSE2__)
  // LF, CR, tab and Ctrl-Z are all below 32. Each step tests sixteen bytes for bytes below 32, and
  // only the bytes it finds are looked at one by one.
  const __m128i highestControl = _mm_set1_epi8(31);
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    auto controls = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(chunk, highestControl), chunk)));
    while (controls != 0) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(controls));
      controls &= controls - 1;
      if (noteControl(bytes[at], at, noted)) return {at, noted.special, noted.firstTab};
    }
  }
#endif
  for (; i < size; ++i)
    if (bytes[i] < 32 && noteControl(bytes[i], i, noted)) return {i, noted.special, noted.firstTab};
  return {size, noted.special, noted.firstTab};
}

LineScan scanLinePlain(const unsigned char* bytes, std::size_t size) {
  LineScan scan{size, size, size};
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == kLf) {
      scan.lf = i;
      return scan;
    }
    if ((bytes[i] == kCr || bytes[i] == kCtrlZ) && scan.special == size) scan.special = i;
    if (bytes[i] == kTab && scan.firstTab == size) scan.firstTab = i;
  }
  return scan;
}

// ---- Where a line starts -----------------------------------------------------------------

namespace {

#if defined(__SSE2__)
// Which of the `last` bytes just before `at` (at most 16, and at most `at`) equal `byte`, one bit
// each: bit 15 for the byte just before `at`, bit 14 for the one before it, and so on. It loads the
// sixteen bytes before `at`, or the first sixteen when `at` is below 16, so `at` or `size` must be
// at least 16.
unsigned bytesBefore(const unsigned char* bytes, std::size_t at, std::size_t last,
                     unsigned char byte) {
  const unsigned char* const from = at >= 16 ? bytes + at - 16 : bytes;
  const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  auto equal = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8(static_cast<char>(byte)))));
  if (at < 16) equal <<= 16 - at;  // the byte right before `at` to bit 15
  return last == 0 ? 0 : equal & (0xFFFFu << (16 - last)) & 0xFFFFu;
}

// The place just after the byte that the highest bit of bytesBefore's answer stands for.
std::size_t afterHighest(std::size_t at, unsigned bits) {
  return at + static_cast<std::size_t>(std::bit_width(bits)) - 16;
}
#endif

}  // namespace

std::size_t lineStartOf(const unsigned char* bytes, std::size_t size, std::size_t at) {
#if defined(__SSE2__)
  // Backwards, sixteen bytes at a time.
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
  return lineStartOfPlain(bytes, at);
}

std::size_t lineStartOfPlain(const unsigned char* bytes, std::size_t at) {
  while (at > 0 && bytes[at - 1] != kLf) --at;
  return at;
}

// ---- The closer look at one place ----------------------------------------------------------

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
std::size_t recordColumnPlain(const unsigned char* bytes, std::size_t lineStart, std::size_t at) {
  std::size_t column = 0;  // 0-based
  for (std::size_t i = lineStart; i < at; ++i)
    column = bytes[i] == kTab ? (column / 8 + 1) * 8 : column + 1;
  return column + 1;
}

std::size_t recordColumn(const unsigned char* bytes, std::size_t size, std::size_t lineStart,
                         std::size_t at) {
#if defined(__SSE2__)
  // A short stretch without a tab: one column a byte.
  if (at - lineStart <= 16 && (at >= 16 || size >= 16) &&
      bytesBefore(bytes, at, at - lineStart, kTab) == 0)
    return at - lineStart + 1;
#else
  (void)size;
#endif
  return recordColumnPlain(bytes, lineStart, at);
}

constexpr Stop kNoStop{kNoPlace, kNoPlace};

// Whether the anchor's confirming character stands where it must for the anchor's text at
// `at`; when that place is beyond the bytes, nothing rules the text out.
bool confirmedAt(const unsigned char* bytes, std::size_t size, std::size_t at,
                 const Anchor& anchor) {
  const std::size_t place = at + anchor.confirmOffset;
  return place >= size || bytes[place] == static_cast<unsigned char>(anchor.confirm);
}

// Whether the place `at` stops the passing over (see firstStop). The bytes start at the start
// of a line, and any CR or Ctrl-Z before `at` has been a stop already.
Stop stopAt(const unsigned char* bytes, std::size_t size, std::size_t at, const Anchor& anchor) {
  const unsigned char byte = bytes[at];
  if (byte == kCr) {
    if (at + 1 == size || bytes[at + 1] != kLf) return {at, kNoPlace};
    return kNoStop;
  }
  if (byte == kCtrlZ) return {at, kNoPlace};
  if (!confirmedAt(bytes, size, at, anchor) || !holdsAnchorText(bytes, size, at, anchor))
    return kNoStop;
  // Each byte of a line takes at least one column, so a byte more than `column - 1` bytes into its
  // line stands beyond the anchor's column. The line's start is therefore looked for only that far
  // back.
  const auto lineStart = nearLineStart(bytes, size, at, std::min(at, anchor.column - 1));
  if (!lineStart || recordColumn(bytes, size, *lineStart, at) != anchor.column) return kNoStop;
  return {at, *lineStart};
}

Stop stopAtPlain(const unsigned char* bytes, std::size_t size, std::size_t at,
                 const Anchor& anchor) {
  const unsigned char byte = bytes[at];
  if (byte == kCr) return at + 1 == size || bytes[at + 1] != kLf ? Stop{at, kNoPlace} : kNoStop;
  if (byte == kCtrlZ) return {at, kNoPlace};
  if (!confirmedAt(bytes, size, at, anchor)) return kNoStop;
  const std::string_view text = anchor.text;
  if (at + text.size() > size) return kNoStop;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (bytes[at + i] != static_cast<unsigned char>(text[i])) return kNoStop;
  const std::size_t lineStart = lineStartOfPlain(bytes, at);
  if (recordColumnPlain(bytes, lineStart, at) != anchor.column) return kNoStop;
  return {at, lineStart};
}

// The first stop from `at` on, one place at a time.
Stop firstStopByteByByte(const unsigned char* bytes, std::size_t size, const Anchor& anchor,
                         std::size_t at) {
  for (; at < size; ++at)
    if (const Stop stop = stopAt(bytes, size, at, anchor); stop.place != kNoPlace) return stop;
  return kNoStop;
}

// ---- The search for the places that may stop it --------------------------------------------

#if defined(__SSE2__)
// `Width` bytes side by side in one of the compiler's vector types, whose operators compare them
// all at once. One code serves 16 and 32 bytes: in a function compiled for AVX2 the 32-byte form
// uses the 32-byte registers; elsewhere the compiler would split it into two 16-byte halves.
template <std::size_t Width>
struct Lanes {
  using Bytes [[gnu::vector_size(Width)]] = signed char;
};
template <std::size_t Width>
using Bytes = typename Lanes<Width>::Bytes;

template <std::size_t Width>
[[gnu::always_inline]] inline void load(Bytes<Width>& lanes, const unsigned char* from) {
  std::memcpy(&lanes, from, Width);
}

// One bit for each lane whose byte is all ones (a comparison that held), lane 0 the lowest. Not
// forced inline: the 32-lane form uses an AVX2 instruction, and a function may be inlined only
// into one compiled for at least its instructions. The search below is forced into its callers,
// and there the compiler inlines these by itself.
inline unsigned bitsOf(const Bytes<16>& lanes) {
  __m128i all;
  std::memcpy(&all, &lanes, 16);
  return static_cast<unsigned>(_mm_movemask_epi8(all));
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] inline unsigned bitsOf(const Bytes<32>& lanes) {
  __m256i all;
  std::memcpy(&all, &lanes, 32);
  return static_cast<unsigned>(_mm256_movemask_epi8(all));
}
#endif

// A place from `at` on that, by the bytes around it, may stop the passing over; or, with `found`
// false, where the search ended before the end of the bytes because no whole step was left.
struct Candidate {
  std::size_t at;
  bool found;
};

// Looks at `Width` places a step for a candidate: a place with the anchor's first character, its
// second character just after it (any byte, for a text of one character) and its confirming
// character `confirmOffset` bytes on; a CR not followed by LF; or a Ctrl-Z.
template <std::size_t Width>
[[gnu::always_inline]] inline Candidate nextCandidate(const unsigned char* bytes, std::size_t size,
                                                      const Anchor& anchor, std::size_t at) {
  using Step = Bytes<Width>;
  const std::size_t confirmOffset = anchor.confirmOffset;
  const bool oneCharacter = anchor.text.size() == 1;
  const auto second = static_cast<signed char>(oneCharacter ? '\0' : anchor.text[1]);
  const auto anyByte = static_cast<signed char>(oneCharacter ? -1 : 0);
  const Step firsts = Step{} + static_cast<signed char>(anchor.text.front());
  const Step seconds = Step{} + second;
  const Step anyAfter = Step{} + anyByte;
  const Step confirms = Step{} + static_cast<signed char>(anchor.confirm);
  const Step crs = Step{} + static_cast<signed char>(kCr);
  const Step lineFeeds = Step{} + static_cast<signed char>(kLf);
  const Step ctrlZs = Step{} + static_cast<signed char>(kCtrlZ);
  for (; at + Width + std::max<std::size_t>(confirmOffset, 1) <= size; at += Width) {
    Step here;
    Step next;
    Step atConfirm;
    load<Width>(here, bytes + at);
    load<Width>(next, bytes + at + 1);
    load<Width>(atConfirm, bytes + at + confirmOffset);
    const Step anchors =
        (here == firsts) & (atConfirm == confirms) & ((next == seconds) | anyAfter);
    const Step innerCrs = (here == crs) & (next != lineFeeds);
    const Step maybe = anchors | innerCrs | (here == ctrlZs);
    if (const unsigned bits = bitsOf(maybe); bits != 0)
      return {at + static_cast<std::size_t>(std::countr_zero(bits)), true};
  }
  return {at, false};
}

Candidate nextCandidate16(const unsigned char* bytes, std::size_t size, const Anchor& anchor,
                          std::size_t at) {
  return nextCandidate<16>(bytes, size, anchor, at);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] Candidate nextCandidate32(const unsigned char* bytes, std::size_t size,
                                                  const Anchor& anchor, std::size_t at) {
  const Candidate candidate = nextCandidate<32>(bytes, size, anchor, at);
  // GCC 12 with link-time optimisation left out this clearing of the upper halves of the 32-byte
  // registers, which made the whole run twice as slow (bench/README.md, "Third round"). So it is
  // done here by hand.
  _mm256_zeroupper();
  return candidate;
}
#endif

// The first stop, the places found by `next` looked at closer one by one.
template <Candidate (*next)(const unsigned char*, std::size_t, const Anchor&, std::size_t)>
Stop firstStopBy(const unsigned char* bytes, std::size_t size, const Anchor& anchor) {
  for (std::size_t at = 0;;) {
    const Candidate candidate = next(bytes, size, anchor, at);
    if (!candidate.found) return firstStopByteByByte(bytes, size, anchor, candidate.at);
    if (const Stop stop = stopAt(bytes, size, candidate.at, anchor); stop.place != kNoPlace)
      return stop;
    at = candidate.at + 1;
  }
}
#endif

#if defined(__x86_64__)
// Settled once, before main: the processor does not change under the program. The C library
// has asked the processor before any of the program's code runs; asking again (the compiler's
// __builtin_cpu_supports) takes a few dozen cpuid instructions, each a trap to the hypervisor
// on a virtual machine, about 20 us of a short run of the static build.
const bool kWideSearch = [] {
#if defined(CPU_FEATURE_ACTIVE)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  __builtin_cpu_init();  // needed before constructors have run
  return __builtin_cpu_supports("avx2") != 0;
#endif
}();
#endif

}  // namespace

bool detail::wideSearchAvailable() {
#if defined(__x86_64__)
  return kWideSearch;
#else
  return false;
#endif
}

Stop detail::firstStopSearching(const unsigned char* bytes, std::size_t size, const Anchor& anchor,
                                std::size_t width) {
#if defined(__x86_64__)
  if (width == 32) return firstStopBy<nextCandidate32>(bytes, size, anchor);
#endif
#if defined(__SSE2__)
  if (width == 16) return firstStopBy<nextCandidate16>(bytes, size, anchor);
#endif
  return firstStopByteByByte(bytes, size, anchor, 0);
}

Stop firstStop(const unsigned char* bytes, std::size_t size, const Anchor& anchor) {
  return detail::firstStopSearching(bytes, size, anchor, detail::wideSearchAvailable() ? 32 : 16);
}

Stop firstStopPlain(const unsigned char* bytes, std::size_t size, const Anchor& anchor) {
  for (std::size_t at = 0; at < size; ++at)
    if (const Stop stop = stopAtPlain(bytes, size, at, anchor); stop.place != kNoPlace) return stop;
  return kNoStop;
}

}  // namespace files
