// The Ctrl-Break flag and the handler that acts on it. Ctrl-C in the terminal and SIGINT only
// raise the flag; the program acts on it at its next decision or key wait, by calling
// actOnBreak(), which clears the flag and runs the installed handler (the stop window).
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

// takeBreak() and, when it was set, the handler. Every decision of the program calls this.
inline void actOnBreak() {
  if (detail::breakFlag != 0) detail::actOnPendingBreak();
}

using BreakHandler = std::function<void()>;
BreakHandler setBreakHandler(BreakHandler handler);  // gives back the previous one

// While a suspension is alive (the critical-error prompt uses one), actOnBreak() leaves a
// pending break for later.
class BreakSuspension {
 public:
  BreakSuspension();
  BreakSuspension(const BreakSuspension&) = delete;
  BreakSuspension& operator=(const BreakSuspension&) = delete;
  ~BreakSuspension();
};

}  // namespace platform
