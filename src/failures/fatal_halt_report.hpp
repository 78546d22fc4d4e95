// The fatal halt: the report is shown in the halt window (without a terminal, nowhere but the
// dump) and appended to the dump file, one diagnostic line names the dump, and the run ends
// with the halt status (255, or 2 with /E).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "failures/failure_context.hpp"
#include "failures/halt_report.hpp"
#include "failures/halt_window.hpp"

namespace failures {

// The lines the dump file gets after the report: machine type, DOS version, open files and a
// separator.
std::vector<std::string> dumpDetails(const platform::Pc& pc, platform::DosVersion version,
                                     const std::vector<std::string>& openFiles);

class FatalHaltReport {
 public:
  explicit FatalHaltReport(FailureContext& context) : context_(context), window_(context.screens) {}

  // The fatal-halt handler; it never returns. A second halt while one is being reported ends
  // the process at once.
  [[noreturn]] void halt(std::uint16_t code);

 private:
  // Whether the report reached the dump file.
  bool appendDump(const std::vector<std::string>& report);

  FailureContext& context_;
  HaltWindow window_;
  bool halting_ = false;
};

}  // namespace failures
