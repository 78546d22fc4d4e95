// The halt window: writing the report into its scrolling area and pausing for keys.
#include "failures/halt_window.hpp"

#include "failures/window_keys.hpp"

namespace failures {
namespace {

constexpr int kPromptColumn = kHaltLeft + (64 - static_cast<int>(kPressAnyKey.size())) / 2;

}  // namespace

void HaltWindow::open() {
  lineEnds_ = 0;
  window_.open(screens_);
  window_.put(
      kHaltTop + 1,
      centredColumn(kHaltLeft, kHaltRight - kHaltLeft + 1, static_cast<int>(kHaltTitle.size())),
      kHaltTitle);
}

void HaltWindow::writeLine(std::string_view line) {
  int column = kHaltAreaLeft;
  for (char ch : line) {
    if (column > kHaltAreaRight) {
      lineEnd();
      column = kHaltAreaLeft;
    }
    window_.put(kHaltAreaBottom, column++, std::string_view(&ch, 1));
  }
  lineEnd();
}

void HaltWindow::lineEnd() {
  // The pause comes before the scroll, while the area still shows all eight lines. After the
  // scroll the oldest of them would be gone, unread.
  if (++lineEnds_ % kHaltLinesPerPause == 0) {
    pressAnyKey();
    window_.blank(kHaltPromptRow, kPromptColumn, static_cast<int>(kPressAnyKey.size()));
  }
  window_.scrollUp(kHaltAreaTop, kHaltAreaLeft, kHaltAreaBottom, kHaltAreaRight);
}

void HaltWindow::pressAnyKey() {
  window_.put(kHaltPromptRow, kPromptColumn, kPressAnyKey);
  if (!screens_.interactive()) return;
  while (!readWindowKey(screens_.pc())) {
  }
}

void HaltWindow::close() {
  window_.close();
}

}  // namespace failures
