// The fatal halt: the installed handler, and the plain way out when there is none.
#include "platform/fatal_halt.hpp"

#include <cstdio>
#include <utility>

#include "platform/process_end.hpp"

namespace platform {
namespace {

FatalHaltHandler& handler() {
  static FatalHaltHandler installed;
  return installed;
}

}  // namespace

FatalHaltHandler setFatalHaltHandler(FatalHaltHandler next) {
  return std::exchange(handler(), std::move(next));
}

void fatalHalt(std::uint16_t code) {
  if (handler()) handler()(code);
  std::fprintf(stderr, "quotewell: fatal halt, code %u\n", static_cast<unsigned>(code));
  endProcess(kProgramEndStatus);
}

}  // namespace platform
