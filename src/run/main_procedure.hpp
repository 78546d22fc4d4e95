// The main procedure: the start-up, which settles the file names from the parameter files, and
// the scan of the capture, which converts every quote table it finds.
#pragma once

#include "run/program_data.hpp"

namespace run {

// The number the main procedure opens its screens under, so that its end closes them.
inline constexpr int kMainProcedure = 1;

inline constexpr std::string_view kHelpFileName = "dARERA.HLP";
inline constexpr std::string_view kEndMessage =
    "No stocks found - Press F1 for help - Any other key to exit";

void startUp(ProgramData& data);
void scanCapture(ProgramData& data);

// Both halves, then the end of the procedure, which closes the screens it opened.
void mainProcedure(ProgramData& data);

}  // namespace run
