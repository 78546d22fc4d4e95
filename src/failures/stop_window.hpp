// The stop window that a Ctrl-Break brings up at a decision or a key wait. Esc quits the run
// (status 0, or 130 with /E); Enter goes on from where the run was.
#pragma once

#include <string>

#include "failures/diagnostics.hpp"
#include "failures/exit_statuses.hpp"
#include "failures/failure_window.hpp"
#include "screen/screens.hpp"

namespace failures {

inline constexpr int kStopTop = 10;
inline constexpr int kStopLeft = 16;
inline constexpr int kStopBottom = 16;
inline constexpr int kStopRight = 65;

inline constexpr std::string_view kStopReason = "Ctrl-Break";
inline constexpr std::string_view kStopKeys = "Press Esc to quit program, Enter to continue";
// The key that brings the window up, as the closing line of a stopped run names it.
inline constexpr std::string_view kStopKey = "Ctrl-C";

// "Program Stop  " and the version text.
std::string stopTitle();

class StopWindow {
 public:
  // quitStatus: what a quit from the window ends the process with. diagnostics, when given,
  // is told that the run was stopped, for its closing line.
  explicit StopWindow(screen::Screens& screens, int quitStatus = kQuitStatus,
                      Diagnostics* diagnostics = nullptr)
      : screens_(screens), quitStatus_(quitStatus), diagnostics_(diagnostics) {}

  // The Ctrl-Break handler. Returns when the user goes on (Enter, keypad Enter, Ctrl-Enter).
  // Ends the process with the quit status on Esc, Ctrl-Esc, Ctrl-Q or a second Ctrl-Break.
  // Without a terminal it ends the process at once with status 130, as SIGINT does. Other
  // keys beep.
  void show();

 private:
  [[noreturn]] void quit();

  screen::Screens& screens_;
  int quitStatus_;
  Diagnostics* diagnostics_;
  FailureWindow window_{kStopTop, kStopLeft, kStopBottom, kStopRight};
};

}  // namespace failures
