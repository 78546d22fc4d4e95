// Text to number: the one rule by which a piece of a quote row becomes a number. A text that
// does not spell exactly one decimal number counts 0; no leading part of it is ever used.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace convert {

// The number the text spells, or nullopt when it is not a number. Only the first 32
// characters count; blanks (code 32) around the number are ignored; an all-blank text is 0.
std::optional<double> parseNumber(std::string_view text);

// parseNumber, with 0 for a text that is not a number.
double numberValue(std::string_view text);

// A plain decimal text (blanks around, an optional sign, at most 15 digits of which at most
// `places` follow the point, no exponent) as its number times 10^places, when that is below
// 10^15; an all-blank text is 0. nullopt for any other text.
std::optional<std::int64_t> scaledPlainDecimal(std::string_view text, int places);

}  // namespace convert
