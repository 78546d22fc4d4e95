// Passing over capture lines that cannot hold a key, many at a time, where DOS holds them.
#pragma once

#include <cstdint>

#include "files/held_view.hpp"
#include "files/line_key.hpp"

namespace files {

// The lines passed over by skipLines: whether there were any, and where the first line after
// them starts.
struct SkippedLines {
  bool any = false;
  std::uint64_t end = 0;
};

// Passes over the lines from `from` on that cannot hold the anchor's key, as far as the bytes
// already held can tell, without a DOS call: a read that DOS might refuse, or that might bring up
// the critical-error prompt, is left to READNEXT. Each line passed over lies whole in those bytes,
// holds no CR except in its line end, and is followed by a byte that is not Ctrl-Z, so that reading
// it would leave the end flag clear. Nothing is passed over when a Ctrl-Break is pending or the
// anchor has no text.
SkippedLines skipLines(const HeldView& bytes, std::uint64_t from, const Anchor& anchor);

}  // namespace files
