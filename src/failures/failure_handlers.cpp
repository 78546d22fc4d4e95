// Installing the failure handlers for the run and putting the earlier ones back.
#include "failures/failure_handlers.hpp"

#include "failures/critical_prompt.hpp"
#include "failures/fatal_halt_report.hpp"
#include "failures/stop_window.hpp"
#include "platform/ctrl_break.hpp"
#include "platform/fatal_halt.hpp"
#include "platform/process_end.hpp"

namespace failures {

// Holds the three handlers together with what they replaced. The installed callbacks keep a plain
// pointer to this object, so it lives on the heap and must stay at one address until they are
// taken out. The critical prompt takes the drive current at construction as its start drive, so
// install before the run changes drives.
struct FailureHandlers::State {
  explicit State(FailureContext& context)
      : dos(context.dos),
        stop(context.screens, context.statuses.quit(), context.diagnostics),
        critical(context.dos, context.screens, context.dos.currentDrive(), context.statuses.abort(),
                 context.diagnostics),
        halt(context) {}

  platform::Dos& dos;
  StopWindow stop;
  CriticalPrompt critical;
  FatalHaltReport halt;
  bool breakChecking = false;
  int endHandler = 0;
  platform::BreakHandler previousBreak;
  platform::CriticalErrorHandler previousCritical;
  platform::FatalHaltHandler previousHalt;
};

FailureHandlers::FailureHandlers(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The moved-from object is left with a null state_, so its destructor restores nothing and the
// handlers are put back once.
FailureHandlers::FailureHandlers(FailureHandlers&&) noexcept = default;

FailureHandlers::~FailureHandlers() {
  if (!state_) return;
  // The end handler points into the state, so it goes before the state is freed. The rest is
  // undone in the reverse order of installing.
  platform::removeEndHandler(state_->endHandler);
  platform::setFatalHaltHandler(std::move(state_->previousHalt));
  state_->dos.setCriticalErrorHandler(std::move(state_->previousCritical));
  platform::setBreakHandler(std::move(state_->previousBreak));
  state_->dos.setBreakChecking(state_->breakChecking);
}

FailureHandlers installFailureHandlers(FailureContext& context) {
  auto state = std::make_unique<FailureHandlers::State>(context);
  FailureHandlers::State* s = state.get();
  // Read before the next line turns checking off, or the caller's setting would be lost.
  s->breakChecking = context.dos.breakChecking();
  context.dos.setBreakChecking(false);
  // Restores the setting when the process ends while the handlers are still installed, as after
  // Abort in the critical prompt.
  s->endHandler = platform::addEndHandler([s] { s->dos.setBreakChecking(s->breakChecking); });
  s->previousBreak = platform::setBreakHandler([s] { s->stop.show(); });
  s->previousCritical = context.dos.setCriticalErrorHandler(
      [s](const platform::CriticalError& error) { return s->critical.answer(error); });
  s->previousHalt = platform::setFatalHaltHandler([s](std::uint16_t code) { s->halt.halt(code); });
  return FailureHandlers(std::move(state));
}

}  // namespace failures
