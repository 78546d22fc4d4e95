// The main procedure: the start-up, which settles the file names from the parameter files, and
// the scan of the capture, which converts every quote table it finds.
#pragma once

#include "run/program_data.hpp"

namespace run {

// The number the main procedure opens its screens under, so that its end closes them.
inline constexpr int kMainProcedure = 1;

// The name as the program spells it, small d and all: names ignore case, so it finds DARERA.HLP.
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
// Closes the capture just read and opens the command line's capture number `index` at its
// start, with the conversion's items as they were at the start of the run.
void startNextCapture(ProgramData& data, std::size_t index);
// Reads the capture, and each further one the command line names in turn, converting every
// quote table found; then the end message when none held one.
void scanCapture(ProgramData& data);

// Both halves, then the end of the procedure, which closes the screens it opened.
void mainProcedure(ProgramData& data);

}  // namespace run
