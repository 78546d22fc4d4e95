// Text to number for the short columns of a quote row, eight characters at a time: a handful of
// operations on one 64-bit word settle the texts that quote rows hold (blank, a plain unsigned
// decimal, plainly not a number) and leave every other text to the general rule (bench/README.md,
// "Third round", step "conversion": columns read a word at a time).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace convert {

// What quickScaledValue gives for a text that it leaves to the general rule.
inline constexpr std::int64_t kUndecided = std::numeric_limits<std::int64_t>::min();

// The most characters that one word holds.
inline constexpr std::size_t kWordCharacters = 8;

namespace word {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7F;

constexpr std::uint64_t every(char c) {
  return kOnes * static_cast<unsigned char>(c);
}

// The high bit of each byte of `x` that is not 0. No carry crosses a byte: the low seven bits
// plus 0x7F stay below 0x100.
constexpr std::uint64_t nonZeroBytes(std::uint64_t x) {
  return (((x & kLowSevenBits) + kLowSevenBits) | x) & kHighBits;
}

// The high bit of each byte of `x` that equals `c`.
constexpr std::uint64_t bytesEqualTo(std::uint64_t x, char c) {
  return ~nonZeroBytes(x ^ every(c)) & kHighBits;
}

// The high bit of each byte of the digit values `t` (character XOR '0') that is not 0 to 9:
// XOR with '0' maps exactly the digits to 0 to 9; a byte from 10 to 127 passes 0x7F when 0x76
// is added, one from 128 up has its high bit already.
constexpr std::uint64_t nonDigitValues(std::uint64_t t) {
  return (t | ((t & kLowSevenBits) + every(0x76))) & kHighBits;
}

// The number that the digit values in the bytes of `d` spell, the lowest byte the most
// significant digit; every byte must be 0 to 9. Pairs, then fours, then all eight are joined
// in place; no partial value outgrows its lane.
constexpr std::uint64_t digitsValue(std::uint64_t d) {
  d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FF;
  d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFF;
  return (d * 10000 + (d >> 32)) & 0xFFFFFFFF;
}

// 10^(3 - n) for n places after the point.
constexpr std::int64_t kPlaceScales[] = {1000, 100, 10, 1};

// All the bits of the bytes whose high bit is set in `highBits`.
constexpr std::uint64_t wholeBytes(std::uint64_t highBits) {
  return (highBits >> 7) * 0xFF;
}

}  // namespace word

namespace word {

// quickScaledValue (below) of a text that is not all blanks.
constexpr std::int64_t quickScaledNonBlank(std::uint64_t eight) {
  const std::uint64_t nonBlank = nonZeroBytes(eight ^ every(' '));
  // The bytes from the first non-blank to the last one: the text once its blanks are removed.
  const std::uint64_t firstBit = nonBlank & (~nonBlank + 1);
  const std::uint64_t lastBit = std::uint64_t{1} << (63 - std::countl_zero(nonBlank));
  const std::uint64_t inside = kHighBits & ((lastBit - firstBit) | lastBit);

  const std::uint64_t values = eight ^ every('0');
  const std::uint64_t strays = nonDigitValues(values) & inside;
  // Shifted up until the last digit is the top byte, the bytes below it become leading zeros.
  const int shift = std::countl_zero(nonBlank) / 8 * 8;
  const std::uint64_t digits = values & wholeBytes(inside & ~strays);
  if (strays == 0) return static_cast<std::int64_t>(digitsValue(digits << shift)) * 1000;

  const bool onePoint = (strays & (strays - 1)) == 0 && (bytesEqualTo(eight, '.') & strays) != 0;
  if (!onePoint) {
    const std::uint64_t numberCharacters = bytesEqualTo(eight, '.') | bytesEqualTo(eight, '+') |
                                           bytesEqualTo(eight, '-') | bytesEqualTo(eight, 'E') |
                                           bytesEqualTo(eight, 'e');
    return (strays & ~numberCharacters) != 0 ? 0 : kUndecided;
  }
  if (strays == inside) return 0;  // a point without a digit is not a number
  const int decimals = (std::countl_zero(strays) - std::countl_zero(nonBlank)) / 8;
  if (decimals > 3) return kUndecided;  // a fourth place needs the rounding of the general rule
  // The digits after the point, and those before it moved up one byte onto the point, so that
  // all of them stand side by side, ending at the last non-blank.
  const std::uint64_t belowPoint = (strays >> 7) - 1;
  const std::uint64_t joined = ((digits & belowPoint) << 8) | (digits & ~belowPoint);
  return static_cast<std::int64_t>(digitsValue(joined << shift)) * kPlaceScales[decimals];
}

}  // namespace word

// The value that a text of at most eight characters stores in a Decimal with 3 places, times 1000,
// or kUndecided. `eight` holds the text, its first character in the lowest byte, padded with
// blanks. Decided here: a blank text gives 0. Unsigned digits with at most one point and at most 3
// digits after it, with blanks around them, give the exact number: at most eight digits times 1000
// is below 10^11, the modulus of a Decimal(8.3), so neither rounding nor the modulus changes it. A
// point without a digit gives 0, and so does a text with a blank inside or a character that no
// number holds, as for any text that is not a number. Signs, exponents, two points and a fourth
// place are left to the general rule. Most price columns are blank: one comparison settles them
// before the rest is looked at.
constexpr std::int64_t quickScaledValue(std::uint64_t eight) {
  return eight == word::every(' ') ? 0 : word::quickScaledNonBlank(eight);
}

// A text of at most eight characters at `offset` of `source` as quickScaledValue takes it, on a
// little-endian host (the only one that calls it). The eight bytes are read at once when they
// lie within `source`, and those past the text become blanks. The text must lie within `source`.
inline std::uint64_t blankPaddedWord(std::string_view source, std::size_t offset,
                                     std::size_t length) {
  std::uint64_t eight = word::every(' ');
  if (offset + kWordCharacters <= source.size()) {
    std::memcpy(&eight, source.data() + offset, kWordCharacters);
    if (length < kWordCharacters) {
      const std::uint64_t kept = (std::uint64_t{1} << (8 * length)) - 1;
      eight = (eight & kept) | (word::every(' ') & ~kept);
    }
  } else {
    std::memcpy(&eight, source.data() + offset, length);
  }
  return eight;
}

}  // namespace convert
