#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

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

// x^0 .. x^N, each x^n with the bits of ipow(x, n). ipow squares x once per
// bit of n and multiplies the squares x^2, x^4, ... into its result lowest bit
// first, so x^n for n a power of 2 is the square of x^(n/2), and any other x^n
// is x^(n less its top bit) times x^(its top bit), exactly the product ipow
// ends with. Each power of the table then costs one product instead of a
// fresh run of squarings (a series of N terms does N products rather than
// about N log N), and the table is written out in full at compile time.
template <std::int32_t N>
constexpr std::array<double, N + 1> ipow_table(double x) {
  static_assert(N >= 1);
  std::array<double, N + 1> powers{};
  powers[0] = 1.0;
  powers[1] = x;
  [&]<std::size_t... n>(std::index_sequence<n...>) {
    // In order of n: each power reads only lower ones.
    (
        [&] {
          constexpr std::size_t k = n + 2;
          constexpr std::size_t top = std::bit_floor(k);
          powers[k] = k == top ? powers[k / 2] * powers[k / 2] : powers[k - top] * powers[top];
        }(),
        ...);
  }
  (std::make_index_sequence<static_cast<std::size_t>(N) - 1>());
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
