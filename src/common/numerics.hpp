#pragma once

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
