// The command line after the program's name: how it splits into items, how many it may hold,
// and the run's switches that items can set. The program's own procedures read nothing from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace failures {

// More items than this and the program refuses to run.
inline constexpr int kMaxCommandItems = 18;

// Splits the tail into items. Blanks (space, tab) and commas separate items; a double quote
// starts a part that runs to the next double quote (or the end), in which blanks and commas
// are plain characters. A comma that has only blanks since the start of the tail or since the
// previous comma (no item in between) stands for an empty item. A carriage return ends the
// tail. Items are views into the tail, quotes included; empty items are empty views.
//   "a b"   -> a, b          "a,b" -> a, b        ",a" -> (empty), a
//   "a,,b"  -> a, (empty), b   ",,"  -> (empty), (empty)   "\"x y\",z" -> "x y", z
std::vector<std::string_view> commandItems(std::string_view tail);

// The number of items, empty ones included.
int countCommandItems(std::string_view tail);

// The run's settings that the command line can change. Without switches the run blanks the
// display after 10 minutes of waiting, beeps, picks the display kind itself and has a DOS
// memory pool of 256 KB.
struct Switches {
  std::uint32_t blankMinutes = 10;  // 0: never blank
  bool sound = true;
  enum class Display { Auto, Monochrome, Colour } display = Display::Auto;
  std::size_t poolKilobytes = 256;
};

inline constexpr std::uint32_t kMaxBlankMinutes = 1440;  // one day
inline constexpr std::size_t kMinPoolKilobytes = 64;
inline constexpr std::size_t kMaxPoolKilobytes = 16384;

// Reads the switches from the items of the tail. An item is a switch in one of two forms
// (letters in either case, later items win over earlier ones):
//   "/" and one or more of the letters XVBELSMCF:  S sound off, M monochrome, C colour;
//       the other letters have no meaning without a value.
//   an optional "/", one of those letters, "=" and a value of decimal digits:
//       B=minutes  blanking time, 0 never; above 1440 counts as 1440.
//       X=kilobytes  size of the DOS memory pool, held to 64..16384.
// Every other item, and a switch with a missing or non-numeric value, is accepted and ignored.
Switches parseSwitches(std::string_view tail);

}  // namespace failures
