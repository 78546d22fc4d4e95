// What runs before the process waits for something outside it (a stream's bytes, a key): the
// lines written so far reach their files, so that nobody looking at a price file while the
// program waits sees it behind.
#pragma once

#include <functional>

namespace platform {

using WaitHook = std::function<void()>;
int addBeforeWait(WaitHook hook);  // gives an id for removeBeforeWait
void removeBeforeWait(int id);
// Runs every hook; a hook that itself waits does not start them again.
void runBeforeWait();

}  // namespace platform
