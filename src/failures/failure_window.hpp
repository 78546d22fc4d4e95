// The window shared by the stop window, the critical-error prompt and the halt window: bright
// white on red, with a double-line frame and a shadow one character wide at the right and
// bottom. It is drawn straight into video memory. The cells it covers are saved in a fixed
// array inside the object, not in allocated memory, so the windows still work when memory
// has run out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video_memory.hpp"
#include "screen/saved_cells.hpp"
#include "screen/screens.hpp"

namespace failures {

inline constexpr std::uint8_t kWindowAttribute = 0x4F;     // bright white on red
inline constexpr std::uint8_t kHighlightAttribute = 0x4E;  // yellow on red
// On a monochrome display both of those map to the same bright attribute, so a highlight
// there is shown in reverse video.
inline constexpr std::uint8_t kMonochromeHighlight = 0x70;
// The shadow keeps the characters under it and dims them: dark grey on black, or plain
// white on black on a monochrome display (where a dark grey would map to bright).
inline constexpr std::uint8_t kShadowAttribute = 0x08;
inline constexpr std::uint8_t kMonochromeShadow = 0x07;

class FailureWindow {
 public:
  // The frame's corners; the shadow lies one row below and one column to the right.
  FailureWindow(int top, int left, int bottom, int right)
      : top_(top), left_(left), bottom_(bottom), right_(right) {}
  FailureWindow(const FailureWindow&) = delete;
  FailureWindow& operator=(const FailureWindow&) = delete;

  // Switches to 80-column colour text when the display is not in a text mode, saves the
  // cells under the window and its shadow, and draws the empty framed window.
  void open(screen::Screens& screens);
  // Puts back the saved cells and the video mode. Does nothing when not open.
  void close();
  bool isOpen() const { return screens_ != nullptr; }

  // Writes text at a place inside the frame, in the window's colours or highlighted. Characters
  // that would fall on or outside the frame are left out.
  void put(int row, int column, std::string_view text, bool highlight = false);
  // Writes text with every character between parentheses highlighted: "(R)etry".
  void putWithKeys(int row, int column, std::string_view text);
  // Blanks part of a row in the window's colours.
  void blank(int row, int column, int length);
  // Moves the rectangle's rows up by one and blanks its bottom row.
  void scrollUp(int top, int left, int bottom, int right);

  int top() const { return top_; }
  int left() const { return left_; }
  int bottom() const { return bottom_; }
  int right() const { return right_; }

 private:
  // The largest window (the halt window, 12 rows by 63 columns) with its shadow.
  static constexpr int kMaxSavedCells = 13 * 64;
  // The window and its shadow, one row below and one column to the right.
  screen::CellRectangle savedArea() const { return {top_, left_, bottom_ + 1, right_ + 1}; }

  int top_;
  int left_;
  int bottom_;
  int right_;
  screen::Screens* screens_ = nullptr;
  std::uint8_t savedMode_ = 0;
  bool switchedMode_ = false;
  std::array<platform::Cell, kMaxSavedCells> saved_{};
};

// Where a text starts when it is centred in `width` columns from `first`, the way the
// windows place their titles: first + (width - length + 1) / 2.
constexpr int centredColumn(int first, int width, int length) {
  return first + (width - length + 1) / 2;
}

}  // namespace failures
