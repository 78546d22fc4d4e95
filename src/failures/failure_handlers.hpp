// Puts the failure handlers in place for the run: the stop window for Ctrl-Break, the
// critical-error prompt for DOS, and the fatal-halt report; DOS's own Ctrl-C checking is
// off while they are installed.
#pragma once

#include <memory>

#include "failures/failure_context.hpp"

namespace failures {

// Keeps the handlers installed; when it goes, the handlers that were there before and DOS's
// Ctrl-C setting come back. The setting also comes back when the process ends some other way.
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

// The context must outlive the returned guard. The drive current now is the one Abort makes
// current again.
[[nodiscard]] FailureHandlers installFailureHandlers(FailureContext& context);

}  // namespace failures
