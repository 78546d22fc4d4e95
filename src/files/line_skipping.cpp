// Passing over capture lines that cannot hold a key, many at a time.
//
// The record of a line holds a text without blanks at some column only if the line's bytes hold
// that text: tabs and the padding of a short line only add blanks, and cutting a long line only
// takes bytes away. The one exception is a CR inside a line, which lets later bytes overwrite
// earlier columns; and a Ctrl-Z ends the data. So every line before the first place that holds the
// key's longest text without a blank, a CR that does not end a line, or a Ctrl-Z can be passed over
// without a closer look.
#include "files/line_skipping.hpp"

#include "files/byte_scans.hpp"
#include "files/control_bytes.hpp"
#include "platform/ctrl_break.hpp"

namespace files {

SkippedLines skipLines(const HeldView& held, std::uint64_t from, const Anchor& anchor) {
  if (anchor.text.empty() || platform::breakPending()) return {};
  const std::span<const std::byte> view = held.heldFrom(from);
  if (view.empty()) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(view.data());
  const std::size_t size = view.size();

  // The lines wholly before the first stop may go. When there is no stop, the lines before the last
  // byte may go, so that a byte is known to follow each of them.
  const Stop stop = firstStop(bytes, size, anchor);
  std::size_t end = stop.lineStart != kNoPlace ? stop.lineStart
                    : stop.place != kNoPlace   ? lineStartOf(bytes, size, stop.place)
                                               : lineStartOf(bytes, size, size - 1);
  // A Ctrl-Z right after a line ends the data there: that line's read sets the end flag.
  if (end > 0 && end < size && bytes[end] == kCtrlZ) end = lineStartOf(bytes, size, end - 1);
  if (end == 0) return {};
  return {true, from + end};
}

}  // namespace files
