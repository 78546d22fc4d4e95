// The stop window that a Ctrl-Break brings up at a decision or key wait: Esc quits the run
// with status 0, Enter goes on where the run was.
#pragma once

#include <string>

#include "failures/failure_window.hpp"
#include "screen/screens.hpp"

namespace failures {

inline constexpr int kStopTop = 10;
inline constexpr int kStopLeft = 16;
inline constexpr int kStopBottom = 16;
inline constexpr int kStopRight = 65;
inline constexpr int kQuitStatus = 0;

inline constexpr std::string_view kStopReason = "Ctrl-Break";
inline constexpr std::string_view kStopKeys = "Press Esc to quit program, Enter to continue";

// "Program Stop  " and the version text.
std::string stopTitle();

class StopWindow {
 public:
  explicit StopWindow(screen::Screens& screens) : screens_(screens) {}

  // The Ctrl-Break handler. Returns when the user goes on (Enter, keypad Enter, Ctrl-Enter);
  // ends the process with status 0 on Esc, Ctrl-Esc, Ctrl-Q or a second Ctrl-Break, and at
  // once without a terminal. Other keys beep.
  void show();

 private:
  [[noreturn]] void quit();

  screen::Screens& screens_;
  FailureWindow window_{kStopTop, kStopLeft, kStopBottom, kStopRight};
};

}  // namespace failures
