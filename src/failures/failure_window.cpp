// Drawing, writing into and closing the framed red window of the failure windows.
#include "failures/failure_window.hpp"

#include <cassert>

#include "platform/pc.hpp"
#include "screen/frame.hpp"

namespace failures {
namespace {

// Draws a framed window straight into video memory and later restores what it covered. The open
// call records the video mode and the covered cells, the writing calls reach the display through
// screens_, and close undoes both. That pointer is also the open flag: while it is null, writing
// and scrolling do nothing.
bool isTextMode(std::uint8_t mode) {
  return mode == platform::kMode80BlackWhite || mode == platform::kMode80Colour ||
         mode == platform::kModeMonochrome;
}

}  // namespace

void FailureWindow::open(screen::Screens& screens) {
  if (isOpen()) return;
  // Both corners are inclusive and the shadow adds one more row and column, hence the 2. The
  // critical prompt, rows 8 to 15 and columns 12 to 65, needs 9 * 55 = 495 cells.
  assert((bottom_ - top_ + 2) * (right_ - left_ + 2) <= kMaxSavedCells);
  screens_ = &screens;
  platform::Pc& pc = screens.pc();
  savedMode_ = pc.videoMode();
  switchedMode_ = !isTextMode(savedMode_);
  if (switchedMode_) pc.setVideoMode(platform::kMode80Colour);

  platform::VideoMemory& video = pc.video();
  screen::saveCells(video, savedArea(), saved_);

  screen::drawFrame(video, top_, left_, bottom_, right_, screens.mapAttribute(kWindowAttribute));
  const std::uint8_t shadow = screens.monochrome() ? kMonochromeShadow : kShadowAttribute;
  auto dim = [&](int r, int c) {
    if (platform::VideoMemory::contains(r, c)) video.at(r, c).attr = shadow;
  };
  // This loop also takes the corner cell, so the next one stops at right_.
  for (int r = top_ + 1; r <= bottom_ + 1; ++r) dim(r, right_ + 1);
  for (int c = left_ + 1; c <= right_; ++c) dim(bottom_ + 1, c);
  pc.refresh();
}

void FailureWindow::close() {
  if (!isOpen()) return;
  platform::Pc& pc = screens_->pc();
  platform::VideoMemory& video = pc.video();
  // The cells were saved after the switch to text mode, so they go back before the old mode does.
  screen::restoreCells(video, savedArea(), saved_);
  if (switchedMode_) pc.setVideoMode(savedMode_);
  screens_ = nullptr;
  pc.refresh();
}

void FailureWindow::put(int row, int column, std::string_view text, bool highlight) {
  if (!isOpen()) return;
  const std::uint8_t attr =
      highlight ? (screens_->monochrome() ? kMonochromeHighlight : kHighlightAttribute)
                : screens_->mapAttribute(kWindowAttribute);
  platform::VideoMemory& video = screens_->pc().video();
  for (char ch : text) {
    if (row > top_ && row < bottom_ && column > left_ && column < right_)
      video.at(row, column) = {static_cast<std::uint8_t>(ch), attr};
    ++column;
  }
  screens_->pc().refresh();
}

void FailureWindow::putWithKeys(int row, int column, std::string_view text) {
  bool inside = false;
  for (char ch : text) {
    // Closing is tested before the character is written and opening after it, so the parentheses
    // keep the plain colour: in "(R)etry" only the R is highlighted.
    if (ch == ')') inside = false;
    put(row, column++, std::string_view(&ch, 1), inside);
    if (ch == '(') inside = true;
  }
}

void FailureWindow::blank(int row, int column, int length) {
  for (int i = 0; i < length; ++i) put(row, column + i, " ");
}

void FailureWindow::scrollUp(int top, int left, int bottom, int right) {
  if (!isOpen()) return;
  platform::VideoMemory& video = screens_->pc().video();
  // Going downwards, each row is read before it is overwritten.
  for (int r = top; r < bottom; ++r)
    for (int c = left; c <= right; ++c) video.at(r, c) = video.at(r + 1, c);
  blank(bottom, left, right - left + 1);
}

}  // namespace failures
