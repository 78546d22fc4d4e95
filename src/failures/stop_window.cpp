// The stop window that a Ctrl-Break brings up, and the keys that answer it.
#include "failures/stop_window.hpp"

#include "failures/exit_statuses.hpp"
#include "failures/window_keys.hpp"
#include "platform/process_end.hpp"
#include "platform/version.hpp"
#include "screen/keys.hpp"

namespace failures {
namespace {

constexpr int kTextWidth = 46;  // the texts are centred between columns 18 and 63
constexpr int kTextLeft = 18;

int length(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

std::string stopTitle() {
  // Built with append, not operator+: with operator+, GCC 12 with link-time optimisation
  // gives a false warning of an overflow.
  constexpr std::string_view kStop = "Program Stop  ";
  std::string title;
  title.reserve(kStop.size() + std::string_view(platform::kVersionText).size());
  title.append(kStop).append(platform::kVersionText);
  return title;
}

void StopWindow::show() {
  // Without a terminal no one can answer, so a break ends the run as an interruption, as
  // SIGINT does there.
  if (!screens_.interactive()) platform::endProcess(kScriptInterrupted);
  window_.open(screens_);
  const std::string title = stopTitle();
  window_.put(kStopTop + 1, centredColumn(kStopLeft, kStopRight - kStopLeft + 1, length(title)),
              title);
  window_.put(kStopTop + 3, centredColumn(kTextLeft, kTextWidth, length(kStopReason)), kStopReason);
  window_.put(kStopTop + 5, centredColumn(kTextLeft, kTextWidth, length(kStopKeys)), kStopKeys);
  for (;;) {
    const std::optional<int> key = readWindowKey(screens_.pc());
    if (!key) quit();  // a second Ctrl-Break
    switch (*key) {
      case screen::kEsc:
      case screen::kCtrlEsc:
      case screen::kCtrlQ:
        quit();
      case screen::kEnter:
      case screen::kKeypadEnter:
      case screen::kCtrlEnter:
        window_.close();
        return;
      default:
        screens_.beep();
    }
  }
}

void StopWindow::quit() {
  window_.close();
  if (diagnostics_) diagnostics_->setStopped(kStopKey);
  platform::endProcess(quitStatus_);
}

}  // namespace failures
