// Puts the failure handlers in place for the run: the stop window for Ctrl-Break, the
// critical-error prompt for DOS, and the fatal-halt report. DOS's own Ctrl-C checking is
// turned off while they are installed.
#pragma once

#include <memory>

#include "failures/failure_context.hpp"

namespace failures {

// Keeps the handlers installed while it lives. When it is destroyed, the handlers that were
// there before and DOS's Ctrl-C setting come back. An end handler puts the setting back too,
// when the process ends before that.
class FailureHandlers {
 public:
  FailureHandlers(FailureHandlers&&) noexcept;
  FailureHandlers& operator=(FailureHandlers&&) = delete;
  ~FailureHandlers();

  struct State;

 private:
  friend FailureHandlers installFailureHandlers(FailureContext& context);
  explicit FailureHandlers(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The context must outlive the returned guard. The drive that is current at this call is the
// one Abort makes current again.
[[nodiscard]] FailureHandlers installFailureHandlers(FailureContext& context);

}  // namespace failures
