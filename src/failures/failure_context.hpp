// What the failure handlers work with: the DOS services and the screens; two calls into the
// run (one gives the names of its open files for the dump, the other closes them before a
// halt's last key); the statuses the run ends with; and where the diagnostic lines go (null:
// they are not said).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "failures/diagnostics.hpp"
#include "failures/exit_statuses.hpp"
#include "platform/dos.hpp"
#include "screen/screens.hpp"

namespace failures {

// A bare name, so the dump file is written in the current directory, where the program was
// run.
inline constexpr const char* kDumpFile = "QUOTEWELL.DMP";

struct FailureContext {
  platform::Dos& dos;
  screen::Screens& screens;
  std::function<std::vector<std::string>()> openFiles;
  std::function<void()> closeFiles;
  std::string dumpFile = kDumpFile;
  ExitStatuses statuses{};
  Diagnostics* diagnostics = nullptr;
};

}  // namespace failures
