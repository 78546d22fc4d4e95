// The program's arguments, each as the shell passed it, and what each one means: a question
// (--help, --version), DOS switches (/E, B=5, ...), a GNU-style switch (--output=FILE, -o FILE,
// ...), the end of the switches (--), or a capture to read ("-" for standard input). An
// argument that looks like a switch but is none refuses the run before anything is opened.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "failures/questions.hpp"
#include "run/price_settings.hpp"
#include "run/switches.hpp"

namespace run {

// The capture or price file name that stands for standard input or standard output.
inline constexpr std::string_view kStandardStream = "-";

struct Arguments {
  failures::Question question = failures::Question::None;
  Switches switches;
  // Host paths as the shell passed them, in the order given; "-" is standard input. Empty: the
  // parameter file IN names the capture.
  std::vector<std::string> captures;
  // -o FILE: the price file ("-" standard output, NONE no price file); empty: OUTQ names it.
  std::optional<std::string> output;
  // The price file's form and what its lines carry (-f, --date, --currency, --namespace, --map,
  // --append), as given; checked once the run has its DOS.
  PriceSettings prices;
  // The diagnostic lines of an argument that is refused (an unknown switch, a switch without its
  // value), each without the "quotewell: " that begins it. The run does not start.
  std::vector<std::string> refusal;
};

// A GNU-style switch: "--name", "--name=VALUE", "-c", "-c VALUE", "-cVALUE".
struct GnuSwitch {
  std::string_view name;  // the long name, without "--"
  char letter;            // the short one, 0 for none
  // The value's name in the help ("FILE"); empty for a switch without a value.
  std::string_view valueName;
  void (*apply)(Arguments& arguments, std::string_view value);
  std::string_view help;  // what it does, for its line in --help
};

// Every GNU-style switch, one entry each, in the order --help lists them.
std::span<const GnuSwitch> gnuSwitches();

// The lines of --help on the GNU-style switches and "--", one a switch, each ended by a line
// feed.
std::string switchHelp();

// Reads the arguments (argv[1..]). A question anywhere before "--" is the answer, whatever else
// the arguments hold; otherwise the first argument that is refused ends the reading.
Arguments readArguments(const std::vector<std::string>& arguments);

// Whether an argument is DOS switches and empty items only, split at blanks and commas as the
// command tail is ("/E", "/S,/M", "B=5", ",,,"); a question among them counts as one ("/E,/?").
// An argument with a blank is one quoted item in the tail, so never switches. Asks for no
// memory.
bool isDosItems(std::string_view argument);

// Whether the arguments ask for the statuses for scripts (/E in an argument of DOS switches,
// before any "--"). Asks for no memory, so that a run that has none can still end with the
// status asked for.
bool argumentsAskForScriptStatuses(int count, const char* const* arguments);

}  // namespace run
