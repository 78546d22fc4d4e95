// All of the program's data: one object, shared by the main procedure and CONVERT, whose
// members carry the data items' own names. The items CONVERT uses come from ConversionData.
#pragma once

#include <string_view>

#include "convert/conversion_data.hpp"
#include "help/help_file.hpp"

namespace run {

class RunReport;

using convert::Text;

inline constexpr std::string_view kInFileName = "IN";
inline constexpr std::string_view kOutqFileName = "OUTQ";

struct ProgramData : convert::ConversionData {
  ProgramData(files::FileContext& fileContext, screen::Screens& screenStack,
              help::HelpFile& helpFile)
      : ConversionData(fileContext, screenStack), help(helpFile) {}

  help::HelpFile& help;

  Text<80> INPARM;
  Text<80> OUTPARM;
  files::LineFile IN{files, kInFileName, INPARM.bytes()};
  files::LineFile OUTQ{files, kOutqFileName, OUTPARM.bytes()};

  screen::FieldRef INFIELD = screen::INFIELD;
  screen::FieldRef OUTFIELD = screen::OUTFIELD;

  // The report that the procedures tell the outcome of their file steps to; nullptr when there is
  // none. It only listens: nothing the procedures do depends on it.
  RunReport* report = nullptr;
};

}  // namespace run
