// The end handlers and the one exit of the process.
#include "platform/process_end.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/hook_list.hpp"

namespace platform {
namespace {

// Ends the process in a fixed order: end handlers, the installed exit function, a stdio flush, the
// exit. Handlers, signal name and exit function live in function-local statics, made at first use.
// An exit function that throws skips the rest.
HookList<EndHandler>& handlers() {
  static HookList<EndHandler> registered;
  return registered;
}

std::string_view& signalEndingTheRun() {
  static std::string_view name;
  return name;
}

ExitFunction& exitFunction() {
  static ExitFunction installed;
  return installed;
}

}  // namespace

int addEndHandler(EndHandler handler) {
  return handlers().add(std::move(handler));
}

void removeEndHandler(int id) {
  handlers().remove(id);
}

void runEndHandlers() {
  auto& list = handlers().entries();
  while (!list.empty()) {
    // Off the list before it runs, so a handler that ends the run again meets just the handlers
    // left.
    auto last = std::move(list.back());
    list.pop_back();
    last.hook();
  }
}

ExitFunction setExitFunction(ExitFunction next) {
  return std::exchange(exitFunction(), std::move(next));
}

void endProcess(int status) {
  runEndHandlers();
  if (exitFunction()) exitFunction()(status);
  // _Exit need not write out buffered output.
  std::fflush(nullptr);
  std::_Exit(status);
}

void endProcessAtSignal(int status, std::string_view signalName) {
  signalEndingTheRun() = signalName;
  endProcess(status);
}

std::string_view endingSignal() {
  return signalEndingTheRun();
}

}  // namespace platform
