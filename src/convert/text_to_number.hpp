// Text to number: the one rule by which a piece of a quote row becomes a number. A text that
// does not spell exactly one decimal number counts 0; no leading part of it is ever used.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace convert {

// The number the text spells, or nullopt when it is not a number. Only the first 32
// characters count; blanks (code 32) around the number are ignored; an all-blank text is 0.
std::optional<double> parseNumber(std::string_view text);

// parseNumber, with 0 for a text that is not a number.
double numberValue(std::string_view text);

// What scaledPlainDecimal gives for a text that is not a plain decimal.
inline constexpr std::int64_t kNotPlainDecimal = std::numeric_limits<std::int64_t>::min();

// A plain decimal text (blanks around, an optional sign, at most 15 digits of which at most
// `places` follow the point, no exponent) as its number times 10^places, when that is below 10^15;
// an all-blank text is 0. kNotPlainDecimal for any other text, and for places beyond 3. As in
// parseNumber, only the first 32 characters count.
std::int64_t scaledPlainDecimal(std::string_view text, int places);

}  // namespace convert
