// The run's switches: the settings that items of the command line can change, read where the
// program starts, before anything else is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace run {

// The run's settings that the command line can change. Without switches the run blanks the
// display after 10 minutes of waiting, beeps, picks the display kind itself, has a DOS memory
// pool of 256 KB and ends with the program's own statuses.
struct Switches {
  std::uint32_t blankMinutes = 10;  // 0: never blank
  bool sound = true;
  enum class Display { Auto, Monochrome, Colour } display = Display::Auto;
  std::size_t poolKilobytes = 256;
  bool scriptStatuses = false;  // /E: statuses a script can test
  // One sentence for each switch whose value could not be taken, the item as it was typed
  // first; the setting keeps its default.
  std::vector<std::string> problems;
};

inline constexpr std::uint32_t kMaxBlankMinutes = 1440;  // one day
inline constexpr std::size_t kMaxPoolKilobytes = 16384;

// Whether an item of the tail is a flag switch that holds E (/E). It asks for no memory, so that a
// run that has none can still end with the status asked for.
bool asksForScriptStatuses(std::string_view tail);

// Whether one item of the command line is a DOS switch in one of the two forms below.
bool isDosSwitch(std::string_view item);
// Sets what a DOS switch item sets (see parseSwitches); any other item changes nothing.
void applyDosSwitch(std::string_view item, Switches& switches);

// Reads the switches from the items of the tail. An item is a switch in one of two forms
// (letters in either case, later items win over earlier ones):
//   "/" and one or more of the letters XVBELSMCF:  S sound off, M monochrome, C colour,
//       E script statuses; the other letters have no meaning without a value.
//   an optional "/", one of those letters, "=" and a value of decimal digits:
//       B=minutes  blanking time, 0 never, at most 1440.
//       X=kilobytes  size of the DOS memory pool, taken as given up to 16384; a pool too
//           small for the run is the start-up's refusal or a fatal halt, not this parser's.
// A B= or X= whose value is not a number, or is above its largest, keeps the default and
// adds a problem. Every other item is accepted and ignored.
Switches parseSwitches(std::string_view tail);

}  // namespace run
