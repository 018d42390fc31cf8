#include "thermo/fto1.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "steel_at_temperature.hpp"

namespace ferrokin {
namespace {

// The critical-temperature term switches on the reduced temperature
// f = (1 - x) T / (28080 x). At x = 1/16, f is exactly 0.25 at 468 K and exactly
// 1 at 1872 K in both routines' groupings, so each split can be met head on.
constexpr double kX = 0.0625;
constexpr double kOmegaGamma = 8000.0;
constexpr double kOmegaAlpha = 48570.0;
constexpr double kDeltaGamma = 0.5;
constexpr double kDeltaAlpha = 0.01;
constexpr double kDgFe = -900.0;

double free_energy(double t) {
  return fto1(38575.0, 13.48, kX, t, kOmegaGamma, kOmegaAlpha, 111918.0, 51.44, kDgFe, kDeltaGamma,
              kDeltaAlpha);
}

double slope(double t) {
  return g91(kX, t, kOmegaGamma, kOmegaAlpha, 111918.0, 51.44, kDgFe, 38575.0, 13.48, kDeltaGamma,
             kDeltaAlpha);
}

enum class Side { below, above };

struct SplitCase {
  std::string name;
  double (*routine)(double);
  double t;           // K, where f is exactly the split
  Side joins;         // the side whose branch the split itself belongs to
  double least_jump;  // J/mol (or J/mol per unit x), across the other side
};

class CriticalTermSplit : public ::testing::TestWithParam<SplitCase> {};

// Away from the split everything but the critical term is smooth in T, so a
// relative step of 1e-12 moves the value by far less than 1e-6; a change of
// branch moves it by the jump between the two forms of the term.
TEST_P(CriticalTermSplit, BelongsToOneSide) {
  const SplitCase& c = GetParam();
  const double at = c.routine(c.t);
  const double lower = c.routine(c.t * (1.0 - 1e-12));
  const double upper = c.routine(c.t * (1.0 + 1e-12));
  const double same = c.joins == Side::below ? lower : upper;
  const double other = c.joins == Side::below ? upper : lower;
  EXPECT_NEAR(at, same, 1e-6);
  EXPECT_GT(std::fabs(at - other), c.least_jump);
}

// fto1 takes the fitted l, m up to and including f = 0.25 and the plain
// constants above; g91 the constants below 0.25 and the fits from 0.25 on. At
// f = 1 both still carry the term, which vanishes just above.
INSTANTIATE_TEST_SUITE_P(
    Splits, CriticalTermSplit,
    ::testing::Values(SplitCase{"Fto1AtQuarter", &free_energy, 468.0, Side::below, 1.0},
                      SplitCase{"Fto1AtOne", &free_energy, 1872.0, Side::below, 100.0},
                      SplitCase{"G91AtQuarter", &slope, 468.0, Side::above, 10.0},
                      SplitCase{"G91AtOne", &slope, 1872.0, Side::below, 100.0}),
    [](const auto& info) { return info.param.name; });

// At the T0 carbon of the 0.4 C 2 Mn steel at 773 K the free energies of the two
// phases agree, while 400 J/mol of stored energy moves the balance to a leaner
// austenite.
TEST(Fto1, ChangesSignAcrossTheT0Carbon) {
  const testing::SteelAtTemperature s(testing::carbon_manganese_steel(), 773.0);
  auto at = [&](double x) {
    return fto1(s.h_gamma, s.s_gamma, x, s.t, s.solute.omega_gamma, s.omega_alpha, s.h_alpha,
                s.s_alpha, s.dg_fe, s.delta_gamma, s.delta_alpha);
  };
  EXPECT_LT(at(0.020), 0.0);
  EXPECT_GT(at(0.030), 0.0);
  EXPECT_NEAR(at(0.0244), 0.0, 50.0);
  EXPECT_NEAR(at(0.0137), -400.0, 50.0);
}

// The Newton slope is positive over the carbon range the solver visits.
TEST(G91, PositiveOverTheSolverRange) {
  for (double t : {673.0, 773.0, 873.0, 1000.0}) {
    const testing::SteelAtTemperature s(testing::carbon_manganese_steel(), t);
    for (double x : {0.002, 0.01, 0.03, 0.06, 0.07}) {
      const double g = g91(x, s.t, s.solute.omega_gamma, s.omega_alpha, s.h_alpha, s.s_alpha,
                           s.dg_fe, s.h_gamma, s.s_gamma, s.delta_gamma, s.delta_alpha);
      EXPECT_GT(g, 0.0) << "T " << t << " x " << x;
    }
  }
}

}  // namespace
}  // namespace ferrokin
