// The Ctrl-Break flag and the handler that acts on it. Ctrl-C in the terminal and SIGINT do
// nothing but raise the flag, since a signal handler can do little safely. The program looks
// at the flag at its next decision (decide(), below) or key wait by calling actOnBreak(), which
// clears it and runs the installed handler (the stop window).
#pragma once

#include <csignal>
#include <functional>

namespace platform {

namespace detail {
extern volatile std::sig_atomic_t breakFlag;
void actOnPendingBreak();
}  // namespace detail

void raiseBreak();  // safe to call from a signal handler
inline bool breakPending() {
  return detail::breakFlag != 0;
}
bool takeBreak();  // clears the flag; true when it was set

// When a break is pending and no BreakSuspension is alive: clears the flag and runs the
// handler. Otherwise does nothing. Every decision of the program calls this.
inline void actOnBreak() {
  if (detail::breakFlag != 0) detail::actOnPendingBreak();
}

// Every two-way decision of the program's procedures goes through decide(), which first acts on
// a pending Ctrl-Break, so that no decision can forget the break test.
inline bool decide(bool condition) {
  actOnBreak();
  return condition;
}

using BreakHandler = std::function<void()>;
BreakHandler setBreakHandler(BreakHandler handler);  // gives back the previous one

// While one of these is alive, actOnBreak() leaves a pending break alone, to be acted on
// later. The critical-error prompt uses one, so that a break cannot interrupt its question.
class BreakSuspension {
 public:
  BreakSuspension();
  BreakSuspension(const BreakSuspension&) = delete;
  BreakSuspension& operator=(const BreakSuspension&) = delete;
  ~BreakSuspension();
};

}  // namespace platform
