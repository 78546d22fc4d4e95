// The price file's settings as the command line gives them (format, date, currency, namespace,
// ticker map, appending), checked at the start, before anything is opened or written: a value
// that cannot be taken refuses the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/price_output.hpp"
#include "files/file_context.hpp"
#include "platform/dos.hpp"

namespace run {

// Each as the user gave it; nullopt: not given.
struct PriceSettings {
  std::optional<std::string> format;
  std::optional<std::string> date;
  std::optional<std::string> currency;
  std::optional<std::string> nameSpace;
  std::optional<std::string> mapFile;
  bool append = false;
  bool toStandardOutput = false;  // the price lines go to standard output (-o -)
};

// What the settings come to: the output to write, warnings to say, or the refusal of the run.
struct PriceChoice {
  convert::PriceOutput output;
  std::vector<std::string> warnings;
  std::optional<std::string> refusal;
};

// Checks the settings against each other and against today's date, and reads the ticker map
// through the line files. The map is named by its host path, as the shell passed it.
PriceChoice choosePriceOutput(const PriceSettings& settings, files::FileContext& files,
                              const platform::DosDateTime& today);

// A date given as YYYY-MM-DD that is a calendar date, as "YYYY-MM-DD"; nullopt otherwise.
std::optional<std::string> givenDate(std::string_view text);

}  // namespace run
