// All of the program's data: one object, shared by the main procedure and CONVERT, whose
// members carry the data items' own names. The items CONVERT uses come from ConversionData.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_data.hpp"
#include "help/help_file.hpp"
#include "platform/dos_text.hpp"

namespace run {

using platform::Text;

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

  // The names the command line gives, as the shell passed them, in place of what IN and OUTQ
  // give: the captures in the order they are read ("-" standard input), and the price file
  // ("-" standard output). Empty: the parameter file names it.
  std::vector<std::string> captureNames;
  std::optional<std::string> priceFileName;
  // Which of captureNames is being read.
  std::size_t captureIndex = 0;
  // What CAPTURE and PRICES open when the command line names them: the host's own names for
  // them (platform/dos.hpp), which their name items are too short and too strict to hold.
  std::string captureSource;
  std::string priceFileSource;
  // What the start-up decided: INNAME came after the key in IN ("INPUT="), OUTNAME after the key
  // in OUTQ ("OUTPUT="), rather than being the name given when the key is missing.
  bool inNameKeyed = false;
  bool outNameKeyed = false;
  // What the scan decided: no capture held a quote table, and the end message was shown.
  bool endMessageShown = false;
};

}  // namespace run
