#include "platform/host/wait_hooks.hpp"

#include <utility>
#include <vector>

namespace platform {
namespace {

struct Entry {
  int id;
  WaitHook hook;
};

std::vector<Entry>& hooks() {
  static std::vector<Entry> registered;
  return registered;
}

int nextId = 1;
bool running = false;

}  // namespace

int addBeforeWait(WaitHook hook) {
  hooks().push_back({nextId, std::move(hook)});
  return nextId++;
}

void removeBeforeWait(int id) {
  std::erase_if(hooks(), [id](const Entry& e) { return e.id == id; });
}

void runBeforeWait() {
  if (running) return;
  running = true;
  // A copy: a hook may add or remove hooks.
  const std::vector<Entry> now = hooks();
  for (const Entry& e : now) e.hook();
  running = false;
}

}  // namespace platform
