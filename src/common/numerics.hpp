#pragma once

#include <array>
#include <cstdint>

namespace ferrokin {

// A model constant quoted in single precision: the double nearest to the float
// rounding of its decimal, e.g. single(8.31432f) == 8.314319610595703.
constexpr double single(float value) {
  return static_cast<double>(value);
}

// x^n for n >= 1 by repeated squaring, lowest bit first: the result starts as x
// for odd n and as 1 otherwise; x is squared once per further bit and multiplied
// into the result where that bit is set. x^3 is x*(x*x), x^4 is (x*x)*(x*x).
// Every integer power of the model goes through here so that the printed digits
// do not depend on how a library forms powers.
constexpr double ipow(double x, std::int32_t n) {
  double result = (n & 1) != 0 ? x : 1.0;
  for (n >>= 1; n != 0; n >>= 1) {
    x *= x;
    if ((n & 1) != 0) {
      result *= x;
    }
  }
  return result;
}

// x^0 .. x^N, each x^n with the bits of ipow(x, n). ipow multiplies the squares
// x^2, x^4, ... into its result lowest bit first, so x^n is x^(n less its top
// bit) times the square of the top bit, exactly the product ipow ends with:
// each power of the table costs one product and one squaring per doubling
// instead of a fresh run of squarings (a series of N terms does about N
// products rather than N log N). x^0 is 1.
template <std::int32_t N>
constexpr std::array<double, N + 1> ipow_table(double x) {
  static_assert(N >= 1);
  std::array<double, N + 1> powers{};
  powers[0] = 1.0;
  double square = x;     // x^top
  std::int32_t top = 1;  // the largest power of 2 not above n
  for (std::int32_t n = 1; n <= N; ++n) {
    if (n == 2 * top) {
      square *= square;
      top = n;
    }
    const auto k = static_cast<std::size_t>(n);
    powers[k] = n == top ? square : powers[k - static_cast<std::size_t>(top)] * square;
  }
  return powers;
}

}  // namespace ferrokin

#include <cmath>
#include <limits>

namespace ferrokin {

// A temperature truncated toward zero to whole kelvin for a window bound,
// saturated at the 32-bit limits; not-a-number gives 0.
inline std::int32_t truncate_kelvin(double t) {
  if (std::isnan(t)) {
    return 0;
  }
  if (t >= 2147483647.0) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (t <= -2147483648.0) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(t);
}

}  // namespace ferrokin
