// The Ctrl-Break flag, its handler and the suspensions that hold a break back.
#include "platform/ctrl_break.hpp"

#include <atomic>
#include <csignal>
#include <utility>

namespace platform {
namespace {

int suspensions = 0;

BreakHandler& handler() {
  static BreakHandler installed;
  return installed;
}

}  // namespace

namespace detail {
volatile std::sig_atomic_t breakFlag = 0;
}  // namespace detail

using detail::breakFlag;

void raiseBreak() {
  breakFlag = 1;
}

bool takeBreak() {
  const bool was = breakFlag != 0;
  breakFlag = 0;
  return was;
}

void detail::actOnPendingBreak() {
  if (suspensions > 0 || !breakPending()) return;
  takeBreak();
  if (handler()) handler()();
}

BreakHandler setBreakHandler(BreakHandler next) {
  return std::exchange(handler(), std::move(next));
}

BreakSuspension::BreakSuspension() {
  ++suspensions;
}
BreakSuspension::~BreakSuspension() {
  --suspensions;
}

}  // namespace platform
