#include "martensite/mart2.hpp"

#include <cmath>

#include "common/numerics.hpp"

namespace ferrokin {
namespace {

constexpr double kRate = single(0.011f);  // per K of undercooling

}  // namespace

MartensiteSplit mart2(double ms, double t, double available) {
  // Nothing is clamped: above Ms the fraction comes out negative.
  const double e = std::exp(-(kRate * (ms - t)));
  MartensiteSplit split;
  split.martensite = (1.0 - e) * available;
  split.retained = available - split.martensite;
  return split;
}

}  // namespace ferrokin
