// What the failure handlers work with: the DOS services, the screens, and two calls into the
// run (the names of its open files for the dump, and closing them before a halt's last key).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dos.hpp"
#include "screen/screens.hpp"

namespace failures {

// In the current directory, so that it is found where the program was run.
inline constexpr const char* kDumpFile = "QUOTEWELL.DMP";

struct FailureContext {
  platform::Dos& dos;
  screen::Screens& screens;
  std::function<std::vector<std::string>()> openFiles;
  std::function<void()> closeFiles;
  std::string dumpFile = kDumpFile;
};

}  // namespace failures
