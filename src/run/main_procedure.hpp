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
// The date on the capture's price lines in a dated format: the one the user gave, or the day the
// capture was last written, or today for a stream.
void settlePriceDate(ProgramData& data);
// For adding to the price file: opens it without cutting it and reads the keys of the prices it
// holds, so that the scan leaves those out.
void readBackPriceFile(ProgramData& data);
void scanCapture(ProgramData& data);

// Both halves, then the end of the procedure, which closes the screens it opened.
void mainProcedure(ProgramData& data);

}  // namespace run
