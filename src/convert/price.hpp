// The price arithmetic and the price line: the fraction value of a quote, a price as text, and
// the line that goes into the price file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/decimal.hpp"
#include "convert/short_number.hpp"
#include "convert/text_to_number.hpp"

namespace convert {

using Price = Decimal<8, 3>;

// The price a text stores: the text-to-number rule, then the storing rule of a Decimal(8.3).
inline Price priceValue(std::string_view text) {
  // A plain decimal with at most 3 places (kPlaces) is, times 1000, an integer N below 10^15. The
  // double nearest to it, times 1000, differs from N by at most N * 2^-53 < 0.5, so storing that
  // double rounds to N exactly. So N can be stored directly, without the double.
  const std::int64_t scaled = scaledPlainDecimal(text, Price::kPlaces);
  if (scaled != kNotPlainDecimal) return Price::fromScaled(scaled);
  return Price::fromDouble(numberValue(text));
}

// priceValue of the `Length` characters at `Offset` of `source`, which holds them all: the fixed
// columns of a quote row. One character is a number only as a digit. Up to eight characters go to
// quickScaledValue as one word. Up to sixteen whose first `Length - 8` are blanks can hold a number
// only in their last eight, so those eight go to quickScaledValue (the decimal close, columns 7 to
// 16, is such a text: in a quote row its first two columns are blank). What the quick reader leaves
// undecided, and every other text, goes to priceValue. Reading the columns a word at a time is
// measured in bench/README.md, "Third round", step "conversion".
template <std::size_t Offset, std::size_t Length>
Price priceValueAt(std::string_view source) {
  static_assert(Price::kPlaces == 3, "the quick reader scales by 1000");
  constexpr bool kWords = std::endian::native == std::endian::little;
  if constexpr (Length == 1) {
    const auto digit = static_cast<unsigned char>(source[Offset] - '0');
    return Price::fromReducedScaled(digit < 10 ? digit * Price::kScale : 0);
  } else if constexpr (Length <= kWordCharacters && kWords) {
    const std::int64_t scaled = quickScaledValue(blankPaddedWord(source, Offset, Length));
    if (scaled != kUndecided) return Price::fromReducedScaled(scaled);
  } else if constexpr (Length <= 2 * kWordCharacters && kWords) {
    // Leading blanks are removed before a text is read, so a text that starts with blanks
    // stores what the rest of it stores.
    constexpr std::size_t kLead = Length - kWordCharacters;
    if (blankPaddedWord(source, Offset, kLead) == word::every(' ')) {
      const std::int64_t scaled =
          quickScaledValue(blankPaddedWord(source, Offset + kLead, kWordCharacters));
      if (scaled != kUndecided) return Price::fromReducedScaled(scaled);
    }
  }
  return priceValue(source.substr(Offset, Length));
}

// NUMER divided by DENOM, plus WHOLE, in double precision; a zero denominator gives a zero
// quotient.
Price fractionValue(const Price& whole, const Price& numer, const Price& denom);

// The price as the price file writes it: no exponent, no trailing zeros after the point, no
// point without digits after it, a single 0 before the point below 1, "-" for negatives.
std::string priceText(const Price& price);

// The longest price text: "-", 8 digits, ".", 3 digits.
inline constexpr std::size_t kLongestPriceText = 13;
// The ticker is columns 1 to 6 of a quote row.
inline constexpr std::size_t kLongestTicker = 6;

// priceText into `out`, without a std::string; gives its length. The bytes of `out` past
// that length are left unspecified.
std::size_t writePriceText(std::span<char, kLongestPriceText> out, const Price& price);

// Stores the price line into the record of a price file, as storing it into a text does (cut to the
// record, blank-padded), without building a std::string: a double quote, the ticker columns without
// trailing blanks, a double quote, "," and the price text. The ticker columns are at most
// kLongestTicker characters. Composing the line in place is measured in bench/README.md, "Earlier
// rounds" (the second round's conversion step).
void composePriceLine(std::span<char> record, std::string_view tickerColumns, const Price& price);

}  // namespace convert
