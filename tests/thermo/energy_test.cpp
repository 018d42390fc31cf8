/*
 * Checks energy, a fit in pieces over temperature, at chosen points, at the jumps between pieces
 * and for the effect of its two solute sums. The sums act separately: the magnetic one shifts the
 * temperature by 100 K per unit, downwards when positive, and the non-magnetic one adds a
 * constant.
 */
#include "thermo/energy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/numerics.hpp"

namespace ferrokin {
namespace {

// The largest double less than a positive t, so a case lands on the last value of the lower piece.
double below(double t) {
  return std::nextafter(t, 0.0);
}

struct EnergyCase {
  std::string name;
  double t;         // K
  double expected;  // J/mol
  double tolerance;
};

class EnergyOfIron : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(EnergyOfIron, WithoutSolutes) {
  const EnergyCase& c = GetParam();
  EXPECT_NEAR(energy(c.t, 0.0, 0.0), c.expected, c.tolerance);
}

// The two values around 940 K agree with the jump tested below: -550 - (-453) = -97 J/mol.
INSTANTIATE_TEST_SUITE_P(Pieces, EnergyOfIron,
                         ::testing::Values(EnergyCase{"JustBelow300", below(300.0), -4540.0, 5.0},
                                           EnergyCase{"JustBelow940", below(940.0), -453.0, 0.5},
                                           EnergyCase{"At940", 940.0, -550.0, 0.5},
                                           EnergyCase{"At800", 800.0, -1220.0, 5.0},
                                           EnergyCase{"At1140", 1140.0, -37.2, 0.05},
                                           EnergyCase{"At1200", 1200.0, 15.9, 0.05}),
                         [](const auto& info) { return info.param.name; });

// The pieces of the fit do not join; each boundary belongs to the piece above.
struct JumpCase {
  std::string name;
  double boundary;  // K
  double jump;      // J/mol, value at the boundary minus value just below it
  double tolerance;
};

class EnergyJumps : public ::testing::TestWithParam<JumpCase> {};

TEST_P(EnergyJumps, AtPieceBoundary) {
  const JumpCase& c = GetParam();
  const double step = energy(c.boundary, 0.0, 0.0) - energy(below(c.boundary), 0.0, 0.0);
  EXPECT_NEAR(step, c.jump, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, EnergyJumps,
                         ::testing::Values(JumpCase{"At300", 300.0, 5.68, 0.01},
                                           JumpCase{"At700", 700.0, 0.12 * 4.187, 0.02},
                                           JumpCase{"At940", 940.0, -97.0, 1.0}),
                         [](const auto& info) { return info.param.name; });

TEST(Energy, CentreOfTheQuarticKeepsOnlyItsOffset) {
  // The quartic vanishes at 1140 K, leaving 4.187 * (141 * 0.0417 - 8.88909), about -12.6 J/mol.
  // The constants are written in single precision because the comparison is exact.
  const double dt_nm = 0.0417;
  // 1090 K shifted by -0.5 of dt_mag lands on 1140 K exactly.
  EXPECT_EQ(energy(1090.0, dt_nm, -0.5),
            single(4.187f) * (141.0 * dt_nm - static_cast<double>(8.88909f)));
}

TEST(Energy, MagneticSumOnlyMovesTheTemperature) {
  // 250 K and 650 K move to 300 K and 700 K, exactly onto boundaries, so the piece must be chosen
  // after the shift.
  for (double t : {250.0, 650.0, 800.0, 1000.0}) {
    EXPECT_EQ(energy(t, 0.03, -0.5), energy(t + 50.0, 0.03, 0.0)) << t;
  }
}

TEST(Energy, NonMagneticSumOnlyAddsAConstant) {
  for (double t : {250.0, 650.0, 800.0, 1200.0}) {
    EXPECT_NEAR(energy(t, 0.1, 0.0) - energy(t, 0.0, 0.0), 4.187 * 141.0 * 0.1, 1e-4) << t;
  }
}

// Ordered comparisons with NaN are false, so no range test catches it, and the result must still
// be NaN.
TEST(Energy, NotANumberFallsThroughToTheLastPiece) {
  EXPECT_TRUE(std::isnan(energy(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0)));
}

}  // namespace
}  // namespace ferrokin
