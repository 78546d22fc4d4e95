// The byte scans of line reading: where a line ends and which control bytes it holds, where a
// line starts, and the search of held bytes for the next place where a key might stand. Each
// fast scan has a plain twin beside it that goes byte by byte and gives the same answer; the
// tests check the fast scans against their twins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/line_key.hpp"

namespace files {

// What a line holds up to its first LF.
struct LineScan {
  std::size_t lf;        // where the LF stands; the size of the bytes when there is none
  std::size_t special;   // the first CR or Ctrl-Z before the LF, else at least `lf`
  std::size_t firstTab;  // the first tab before the LF, else at least `lf`
};

LineScan scanLine(const unsigned char* bytes, std::size_t size);
LineScan scanLinePlain(const unsigned char* bytes, std::size_t size);

// Where the line of the byte at `at` starts: after the last LF before `at`, or at 0.
std::size_t lineStartOf(const unsigned char* bytes, std::size_t size, std::size_t at);
std::size_t lineStartOfPlain(const unsigned char* bytes, std::size_t at);

// A place where the passing over of lines must stop. When the place holds the key's text,
// `lineStart` is where its line starts.
inline constexpr std::size_t kNoPlace = SIZE_MAX;
struct Stop {
  std::size_t place;      // kNoPlace: none
  std::size_t lineStart;  // kNoPlace: not worked out (the stop is a CR or a Ctrl-Z)
};

// The first place where passing over must stop for a closer look: a CR that no LF follows, a
// Ctrl-Z, or the anchor's text at the anchor's column of its line with the anchor's confirming
// character in place (or that place beyond the bytes). The bytes must begin at the start of a line,
// and the anchor must have a text. {kNoPlace, kNoPlace} when there is no such place.
Stop firstStop(const unsigned char* bytes, std::size_t size, const Anchor& anchor);
Stop firstStopPlain(const unsigned char* bytes, std::size_t size, const Anchor& anchor);

namespace detail {
// firstStop with its search `width` bytes at a time: 16, or 32 where wideSearchAvailable().
// firstStop takes the widest this processor has; the tests try each.
Stop firstStopSearching(const unsigned char* bytes, std::size_t size, const Anchor& anchor,
                        std::size_t width);
bool wideSearchAvailable();
}  // namespace detail

}  // namespace files
