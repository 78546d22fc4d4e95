// The halt window: the halt report is written on the bottom row of a text area that scrolls
// up. After every eighth line end it pauses for a key, so that nothing scrolls away unread.
#pragma once

#include <string_view>

#include "failures/failure_window.hpp"
#include "screen/screens.hpp"

namespace failures {

inline constexpr int kHaltTop = 8;
inline constexpr int kHaltLeft = 10;
inline constexpr int kHaltBottom = 19;
inline constexpr int kHaltRight = 72;
inline constexpr int kHaltAreaTop = 10;
inline constexpr int kHaltAreaLeft = 12;
inline constexpr int kHaltAreaBottom = 17;
inline constexpr int kHaltAreaRight = 70;
inline constexpr int kHaltAreaWidth = kHaltAreaRight - kHaltAreaLeft + 1;  // 59
inline constexpr int kHaltPromptRow = 18;
inline constexpr int kHaltLinesPerPause = 8;

inline constexpr std::string_view kHaltTitle = "Program Halt";
inline constexpr std::string_view kPressAnyKey = "Press any key to continue";

class HaltWindow {
 public:
  explicit HaltWindow(screen::Screens& screens) : screens_(screens) {}

  void open();
  // Writes a line on the area's bottom row; a line longer than the area goes on in the next
  // row. Each row that ends scrolls the area up by one and counts as a line end. At every
  // eighth, the prompt is shown and a key awaited before the area scrolls.
  void writeLine(std::string_view line);
  // Shows "Press any key to continue" on the prompt row and waits for a key (without a
  // terminal it does not wait). A Ctrl-Break does not count as a key.
  void pressAnyKey();
  void close();

 private:
  void lineEnd();

  screen::Screens& screens_;
  FailureWindow window_{kHaltTop, kHaltLeft, kHaltBottom, kHaltRight};
  int lineEnds_ = 0;
};

}  // namespace failures
