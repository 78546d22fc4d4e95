// The hooks that run before the process waits.
#include "platform/host/wait_hooks.hpp"

#include <utility>
#include <vector>

#include "platform/hook_list.hpp"

namespace platform {
namespace {

HookList<WaitHook>& hooks() {
  static HookList<WaitHook> registered;
  return registered;
}

bool running = false;

}  // namespace

int addBeforeWait(WaitHook hook) {
  return hooks().add(std::move(hook));
}

void removeBeforeWait(int id) {
  hooks().remove(id);
}

void runBeforeWait() {
  if (running) return;
  running = true;
  // Loop over a copy: a hook may add or remove hooks.
  const auto now = hooks().entries();
  for (const auto& e : now) e.hook();
  running = false;
}

}  // namespace platform
