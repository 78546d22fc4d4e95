// Text to number: the general rule (parseNumber), and plain decimals read straight from their
// digits (scaledPlainDecimal).
#include "convert/text_to_number.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/dos_text.hpp"

namespace convert {

using platform::trimRight;

namespace {

constexpr std::size_t kCountedCharacters = 32;

// Where the first non-blank stands within the first eight bytes of the text, or 8 when they are all
// blanks: where the loop that passes over leading blanks may start. The eight bytes are looked at
// as one word, whose lowest byte is the text's first on a little-endian host. 0 for a shorter text,
// and on other hosts.
std::size_t firstNonBlankOfEight(std::string_view text) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  if (std::endian::native != std::endian::little || text.size() < sizeof kEightBlanks) return 0;
  std::uint64_t eight = 0;
  std::memcpy(&eight, text.data(), sizeof eight);
  const std::uint64_t differing = eight ^ kEightBlanks;
  return differing == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(differing)) / 8;
}

// Up to 3 places, so that 15 digits scaled stay below 10^18: no overflow before the limit.
constexpr int kMostPlaces = 3;
constexpr std::uint64_t kPowersOfTen[kMostPlaces + 1] = {1, 10, 100, 1000};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the longest prefix that is [sign] digits-with-one-point [exponent], or 0 when the
// text does not start with such a number.
std::size_t numberLength(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t exponentStart = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    if (j > exponentStart) i = j;
  }
  return i;
}

// The number of a text that numberLength has accepted, when it has no exponent and at most 15
// digits. Its digits then make an integer below 2^53, and the power of ten it is divided by is at
// most 10^15: both are exact doubles, so the one correctly rounded division gives the double
// nearest to the number.
std::optional<double> shortDecimal(std::string_view s) {
  constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = s.front() == '-';
  if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
  std::uint64_t mantissa = 0;
  int digits = 0;
  int afterPoint = -1;  // digits after the point, -1 before it
  for (const char c : s) {
    if (c == '.') {
      afterPoint = 0;
      continue;
    }
    if (!isDigit(c) || ++digits > 15) return std::nullopt;  // an exponent, or too long
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    if (afterPoint >= 0) ++afterPoint;
  }
  const double value = static_cast<double>(mantissa) / kPowers[afterPoint < 0 ? 0 : afterPoint];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
  text = text.substr(0, kCountedCharacters);
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0;
  text = trimRight(text.substr(first));
  if (text.back() == 'E' || text.back() == 'e') return std::nullopt;
  if (numberLength(text) != text.size()) return std::nullopt;
  if (const auto value = shortDecimal(text)) return value;

  // from_chars takes no '+', and neither the locale nor errno plays any part in it.
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number beyond the range of a double (from_chars says so, as for 1E999) counts as not a
  // number.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

double numberValue(std::string_view text) {
  return parseNumber(text).value_or(0.0);
}

std::int64_t scaledPlainDecimal(std::string_view text, int places) {
  constexpr int kMostDigits = 15;
  constexpr std::uint64_t kLimit = 1'000'000'000'000'000;  // 10^15
  text = text.substr(0, kCountedCharacters);
  const std::size_t n = text.size();
  std::size_t i = firstNonBlankOfEight(text);
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;

  // Each character is tested once; the limits on the count of digits are checked after the loop.
  // Too many digits may wrap the unsigned sum, but such a text is refused anyway.
  std::uint64_t scaled = 0;
  int digits = 0;
  int decimals = 0;
  int afterPoint = 0;  // 1 once the point is passed
  for (; i < n; ++i) {
    const auto digit = static_cast<unsigned>(text[i] - '0');
    if (digit < 10) {
      scaled = scaled * 10 + digit;
      ++digits;
      decimals += afterPoint;
    } else if (text[i] == '.' && afterPoint == 0) {
      afterPoint = 1;
    } else {
      break;
    }
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n || digits == 0 || digits > kMostDigits || decimals > places || places > kMostPlaces)
    return kNotPlainDecimal;
  scaled *= kPowersOfTen[places - decimals];
  if (scaled >= kLimit) return kNotPlainDecimal;
  const auto value = static_cast<std::int64_t>(scaled);
  return negative ? -value : value;
}

}  // namespace convert
