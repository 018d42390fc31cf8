#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "thermo/energy.hpp"

namespace ferrokin {
namespace {

// Inside each piece of the fit the slope is the derivative of `energy`: a
// central difference of 0.01 K agrees, for pure iron and with the magnetic
// shift moving the pieces (a shift of 100 dt_mag K).
struct SlopeCase {
  std::string name;
  double t;  // K, at least 0.01 K from a piece's boundary (shifted)
  double dt_nm;
  double dt_mag;
};

class EnergySlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(EnergySlope, IsTheDerivativeOfTheFit) {
  const SlopeCase& c = GetParam();
  constexpr double kHalf = 0.005;  // K
  const double difference =
      (energy(c.t + kHalf, c.dt_nm, c.dt_mag) - energy(c.t - kHalf, c.dt_nm, c.dt_mag)) /
      (2.0 * kHalf);
  EXPECT_NEAR(energy_slope(c.t, c.dt_mag), difference, 1e-6 * (1.0 + std::fabs(difference)));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, EnergySlope,
    ::testing::Values(SlopeCase{"LowPiece", 250.0, 0.0, 0.0},
                      SlopeCase{"MidPiece", 500.0, 0.0, 0.0},
                      SlopeCase{"HighPiece", 800.0, 0.0, 0.0},
                      SlopeCase{"QuarticBelowCentre", 1000.0, 0.0, 0.0},
                      SlopeCase{"QuarticAboveCentre", 1180.0, 0.0, 0.0},
                      // 950 K shifted by -30 K lies in the high piece, not the quartic.
                      SlopeCase{"ShiftedIntoHighPiece", 950.0, 0.5, 0.3},
                      SlopeCase{"ShiftedQuartic", 1050.0, -0.2, -0.4}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ferrokin
