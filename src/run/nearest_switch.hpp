// The switch a mistyped one was most likely meant to be, for the refusal of an unknown switch.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace run {

// Edits that turn one text into another: a letter put in, taken out, changed, or two neighbours
// swapped. Letters a to z and A to Z count as the same.
std::size_t switchEdits(std::string_view a, std::string_view b);

// The candidate fewest edits away from `typed`, when it is at most two edits away; the first
// such candidate on a tie.
std::optional<std::string_view> nearestSwitch(std::string_view typed,
                                              std::span<const std::string_view> candidates);

}  // namespace run
