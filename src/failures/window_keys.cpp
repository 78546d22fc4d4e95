// Reading a key for a failure window.
#include "failures/window_keys.hpp"

#include "platform/ctrl_break.hpp"
#include "screen/keys.hpp"
#include "screen/screens.hpp"

namespace failures {

std::optional<int> readWindowKey(platform::Pc& pc) {
  pc.present();
  for (;;) {
    while (!pc.keyWaiting()) {
      if (platform::takeBreak()) return std::nullopt;
      pc.idle(screen::kLongIdleTicks);
    }
    if (const auto code = screen::translateKey(pc.takeKey())) return code;
  }
}

}  // namespace failures
