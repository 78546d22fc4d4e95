#include "platform/process_end.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Entry {
  int id;
  EndHandler handler;
};

std::vector<Entry>& handlers() {
  static std::vector<Entry> registered;
  return registered;
}

ExitFunction& exitFunction() {
  static ExitFunction installed;
  return installed;
}

int nextId = 1;

}  // namespace

int addEndHandler(EndHandler handler) {
  handlers().push_back({nextId, std::move(handler)});
  return nextId++;
}

void removeEndHandler(int id) {
  auto& list = handlers();
  std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

void runEndHandlers() {
  auto& list = handlers();
  while (!list.empty()) {
    Entry last = std::move(list.back());
    list.pop_back();
    last.handler();
  }
}

ExitFunction setExitFunction(ExitFunction next) {
  return std::exchange(exitFunction(), std::move(next));
}

void endProcess(int status) {
  runEndHandlers();
  if (exitFunction()) exitFunction()(status);
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace platform
