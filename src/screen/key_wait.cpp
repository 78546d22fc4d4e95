// The key reader and the key wait of the screen engine. Keys become key codes; the display
// blanks after a long idle, and the key that wakes it is used up; a Ctrl-Break is acted on
// while waiting; the help key opens the help of the current topic.
#include <optional>
#include <string>
#include <utility>

#include "platform/ctrl_break.hpp"
#include "screen/keys.hpp"
#include "screen/screens.hpp"

namespace screen {

void Screens::blank() {
  cursorBeforeBlank_ = pc_.cursorShape();
  platform::CursorShape hidden = cursorBeforeBlank_;
  hidden.hidden = true;
  pc_.setCursorShape(hidden);
  pc_.setVideoSignal(false);
  blanked_ = true;
}

void Screens::unblank() {
  if (!blanked_) return;
  pc_.setVideoSignal(true);
  pc_.setCursorShape(cursorBeforeBlank_);
  blanked_ = false;
}

std::uint32_t Screens::idleTimeout(std::uint32_t idleTicks) const {
  if (blanked_ || blankTicks_ == 0) return kLongIdleTicks;
  return blankTicks_ > idleTicks ? blankTicks_ - idleTicks : 1;
}

int Screens::readKey(bool breakTest) {
  if (!interactive_) return kHeadlessKey;
  pc_.present();
  std::uint32_t idleSince = pc_.ticks();
  bool testBreaks = breakTest;
  for (;;) {
    // The idle time is checked before the keyboard. So a display idle for the full time
    // blanks even when a key arrives at that moment, and that key only wakes it.
    const std::uint32_t idleTicks = pc_.ticks() - idleSince;
    if (!blanked_ && blankTicks_ != 0 && idleTicks >= blankTicks_) blank();

    if (pc_.keyWaiting()) {
      const platform::KeyEvent event = pc_.takeKey();
      idleSince = pc_.ticks();
      if (blanked_) {
        unblank();
        pc_.present();
        continue;
      }
      if (const std::optional<int> code = translateKey(event)) return *code;
      continue;
    }

    if (testBreaks && platform::breakPending()) {
      const bool wasBlanked = blanked_;
      unblank();
      platform::actOnBreak();
      if (platform::breakPending()) {
        // Breaks are held back for now (a platform::BreakSuspension is alive), so actOnBreak
        // left this one pending. Leave it for later and stop testing for it in this read.
        testBreaks = false;
        if (wasBlanked) blank();
      } else {
        idleSince = pc_.ticks();
        pc_.present();
        continue;
      }
    }
    pc_.idle(idleTimeout(idleTicks));
  }
}

int Screens::waitForKey() {
  for (;;) {
    const int code = readKey(true);
    if (!isHelpKey(code) || !helpHook_ ||
        currentHelpTopic().find_first_not_of(' ') == std::string_view::npos)
      return code;
    const std::string topic(currentHelpTopic());
    helpHook_(topic, 1, 1, 0);
  }
}

void Screens::setHelpHook(HelpHook hook) {
  helpHook_ = std::move(hook);
}

}  // namespace screen
