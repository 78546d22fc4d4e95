// The exit statuses of a run. Without /E they are the program's own: 255 after every end but a
// quit from the stop window, which gives 0. With /E they are statuses a script can test.
#pragma once

#include "platform/process_end.hpp"

namespace failures {

// How a run that reached its normal end went.
enum class RunOutcome { Converted, NoQuote, Failed };

// A quit from the stop window without /E: the one end that is not the program's own status.
inline constexpr int kQuitStatus = 0;

inline constexpr int kScriptConverted = 0;      // a quote table converted, every line written
inline constexpr int kScriptNoQuote = 1;        // no quote table, nothing failed
inline constexpr int kScriptFailed = 2;         // the run could not do what it was asked
inline constexpr int kScriptInterrupted = 130;  // 128 + SIGINT, as a shell reports Ctrl-C

struct ExitStatuses {
  bool script = false;  // /E

  int normalEnd(RunOutcome outcome) const {
    if (!script) return platform::kProgramEndStatus;
    switch (outcome) {
      case RunOutcome::Converted:
        return kScriptConverted;
      case RunOutcome::NoQuote:
        return kScriptNoQuote;
      case RunOutcome::Failed:
        break;
    }
    return kScriptFailed;
  }
  int refusal() const { return script ? kScriptFailed : platform::kProgramEndStatus; }
  int quit() const { return script ? kScriptInterrupted : kQuitStatus; }
  int abort() const { return script ? kScriptFailed : platform::kProgramEndStatus; }
  int halt() const { return script ? kScriptFailed : platform::kProgramEndStatus; }
};

}  // namespace failures
