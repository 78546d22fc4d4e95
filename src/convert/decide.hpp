// Every two-way decision of the program's procedures goes through decide(), which first acts
// on a pending Ctrl-Break, so that no decision can forget the break test.
#pragma once

#include "platform/ctrl_break.hpp"

namespace convert {

inline bool decide(bool condition) {
  platform::actOnBreak();
  return condition;
}

}  // namespace convert
