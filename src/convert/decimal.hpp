// Decimal(i.p) and Byte: the numeric value types of the program's data. A Decimal is held as
// an integer scaled by 10^p. Storing rounds to p places, halves away from zero, keeps the
// magnitude modulo 10^i and never keeps a negative zero.
#pragma once

#include <cmath>
#include <cstdint>

namespace convert {

using Byte = std::uint8_t;

namespace detail {
constexpr std::int64_t power10(int n) {
  return n == 0 ? 1 : 10 * power10(n - 1);
}
}  // namespace detail

template <int I, int P>
class Decimal {
  static_assert(I >= 1 && P >= 0 && I + P <= 18, "a Decimal must fit a 64-bit integer");

 public:
  static constexpr int kPlaces = P;
  static constexpr std::int64_t kScale = detail::power10(P);
  static constexpr std::int64_t kModulus = detail::power10(I + P);

  constexpr Decimal() = default;

  // The stored value from a double. Values that are not finite store 0.
  static Decimal fromDouble(double value) {
    Decimal d;
    d.scaled_ = scale(value);
    return d;
  }
  static constexpr Decimal fromScaled(std::int64_t scaled) {
    Decimal d;
    d.scaled_ = scaled % kModulus;
    return d;
  }

  // A scaled value whose magnitude is known to be below kModulus: nothing to reduce.
  static constexpr Decimal fromReducedScaled(std::int64_t scaled) {
    Decimal d;
    d.scaled_ = scaled;
    return d;
  }

  Decimal& operator=(double value) {
    scaled_ = scale(value);
    return *this;
  }

  // The double nearest to the stored value.
  double toDouble() const { return static_cast<double>(scaled_) / static_cast<double>(kScale); }
  constexpr std::int64_t scaled() const { return scaled_; }
  constexpr bool isZero() const { return scaled_ == 0; }

  friend constexpr bool operator==(const Decimal&, const Decimal&) = default;

 private:
  static std::int64_t scale(double value) {
    if (!std::isfinite(value)) return 0;
    // With p at most 3 the product of a double and 10^p fits the 64-bit mantissa of long
    // double exactly, so the rounding sees the double's exact value.
    long double product = static_cast<long double>(value) * static_cast<long double>(kScale);
    constexpr long double kIntegerRange = 9.0e18L;  // well inside std::int64_t
    if (product > -kIntegerRange && product < kIntegerRange) {
      // The integer part and the fraction of the product are both exact here.
      auto whole = static_cast<std::int64_t>(product);
      const long double fraction = product - static_cast<long double>(whole);
      if (fraction >= 0.5L) {
        ++whole;  // halves away from zero
      } else if (fraction <= -0.5L) {
        --whole;
      }
      return whole % kModulus;
    }
    product = std::round(product);
    product = std::fmod(product, static_cast<long double>(kModulus));
    return static_cast<std::int64_t>(product);  // -0.0 becomes 0
  }

  std::int64_t scaled_ = 0;
};

}  // namespace convert
