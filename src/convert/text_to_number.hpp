// Text to number: the one rule by which a piece of a quote row becomes a number. A text that
// does not spell exactly one decimal number counts 0; no leading part of it is ever used.
#pragma once

#include <optional>
#include <string_view>

namespace convert {

// The number the text spells, or nullopt when it is not a number. Only the first 32
// characters count; blanks (code 32) around the number are ignored; an all-blank text is 0.
std::optional<double> parseNumber(std::string_view text);

// parseNumber, with 0 for a text that is not a number.
double numberValue(std::string_view text);

}  // namespace convert
