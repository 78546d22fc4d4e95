// Ends of the run that unwind instead of leaving the process: a fatal halt that throws Halted
// and an exit function that throws platform::ProcessEnded. Each is installed for the life of
// an object and the one before it put back after, so a test can catch the end, look at its
// code or status, and go on.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/fatal_halt.hpp"
#include "platform/process_end.hpp"

namespace test_support {

// What the fatal halt throws while a ThrowingHalt is alive.
struct Halted {
  std::uint16_t code;
};

class ThrowingHalt {
 public:
  ThrowingHalt()
      : previous_(platform::setFatalHaltHandler([](std::uint16_t code) { throw Halted{code}; })) {}
  ThrowingHalt(const ThrowingHalt&) = delete;
  ThrowingHalt& operator=(const ThrowingHalt&) = delete;
  ~ThrowingHalt() { platform::setFatalHaltHandler(std::move(previous_)); }

 private:
  platform::FatalHaltHandler previous_;
};

class ThrowingExit {
 public:
  ThrowingExit()
      : previous_(
            platform::setExitFunction([](int status) { throw platform::ProcessEnded{status}; })) {}
  ThrowingExit(const ThrowingExit&) = delete;
  ThrowingExit& operator=(const ThrowingExit&) = delete;
  ~ThrowingExit() { platform::setExitFunction(std::move(previous_)); }

 private:
  platform::ExitFunction previous_;
};

}  // namespace test_support
