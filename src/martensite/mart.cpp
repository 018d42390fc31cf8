#include "martensite/mart.hpp"

#include <cmath>
#include <cstdint>

namespace ferrokin {
namespace {

constexpr double kDeepUndercooling = 70.0;  // K: beyond it the root lies well above 0.05
constexpr double kDeepStart = 0.5;
constexpr double kShallowStart = 0.05;
constexpr double kTolerance = 0.01;      // on the residual of marta
constexpr double kCeiling = 0.99;        // where an iterate at or beyond 1 is sent back
constexpr double kCoefficient = 0.0029;  // per K of undercooling

// Without a root in (0, 1) the Newton steps cycle: for Ms below T (no root at
// all) and for undercoolings of some 1600 K or more (the ceiling keeps knocking
// the iterate back from a root next to 1). Well past any converging case the
// iteration is abandoned with the limit the undercooling points to.
constexpr std::int32_t kMaximumSteps = 1000;
constexpr double kNoMartensite = 0.0;
constexpr double kAllMartensite = 0.99;

}  // namespace

double marta(double x, double ms, double t) {
  return (-(std::log(1.0 - x) / x) - (ms - t) * kCoefficient) - 1.0;
}

double martb(double x) {
  return std::log(1.0 - x) / (x * x) + 1.0 / ((1.0 - x) * x);
}

MartensiteSplit mart(double ms, double t, double available) {
  MartensiteSplit split;
  double x = ms - t > kDeepUndercooling ? kDeepStart : kShallowStart;
  for (;;) {
    const double r = marta(x, ms, t);
    const double s = martb(x);
    // Not-a-number (x of exactly 0) also ends the iteration.
    if (!(std::abs(r) > kTolerance)) {
      break;
    }
    if (split.newton_steps == kMaximumSteps) {
      x = ms - t > 0.0 ? kAllMartensite : kNoMartensite;
      break;
    }
    x = std::abs(x - r / s);
    ++split.newton_steps;
    if (x >= 1.0) {
      x = kCeiling;
    }
  }
  split.martensite = x * available;
  split.retained = available - split.martensite;
  return split;
}

}  // namespace ferrokin
