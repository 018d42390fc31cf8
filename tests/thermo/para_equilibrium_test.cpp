#include "thermo/para_equilibrium.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "steel_at_temperature.hpp"

namespace ferrokin {
namespace {

using testing::carbon_manganese_steel;
using testing::SteelAtTemperature;

constexpr double kR = 8.31432;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Cg, FloorHoldsTheLogarithmOfTheSmallestCarbon) {
  for (double x : {1e-10, 5e-11, 0.0, -1e-3}) {
    EXPECT_EQ(cg(x, 700.0, 8000.0, kR), -23.025850929940457) << x;
  }
  EXPECT_NEAR(cg(2e-10, 700.0, 8000.0, kR), -17.3, 0.05);
}

TEST(AusteniteTerms, CarbonManganeseSteelAt773) {
  const SteelAtTemperature s(carbon_manganese_steel(), 773.0);
  EXPECT_NEAR(s.carbon_term_gamma, 0.584, 0.0005);
  EXPECT_NEAR(s.iron_term_gamma, -0.0204, 0.00005);
}

// A balance that is not a number stops the search on its first pass, which
// shows the clamped starting value.
struct StartCase {
  std::string name;
  double t;  // K
  double x_alpha;
  double tolerance;
};

class GmaaxStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(GmaaxStart, ClampedLinearStart) {
  const StartCase& c = GetParam();
  const GmaaxResult r = gmaax(0.5, 48570.0, kNaN, kR, c.t, -0.02, 111918.0, 51.44);
  EXPECT_EQ(r.passes, 1);
  EXPECT_NEAR(r.x_alpha, c.x_alpha, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, GmaaxStart,
                         ::testing::Values(StartCase{"Low300", 300.0, 1e-8, 0.0},
                                           StartCase{"Low470", 470.0, 1e-8, 0.0},
                                           StartCase{"Linear480", 480.0, 4.4e-6, 1e-7},
                                           StartCase{"Linear700", 700.0, 1.45e-4, 1e-6},
                                           StartCase{"High980", 980.0, 3.2e-4, 0.0},
                                           StartCase{"High1300", 1300.0, 3.2e-4, 0.0}),
                         [](const auto& info) { return info.param.name; });

// With the iron-free-energy input chosen to balance the first pass exactly, the
// search stops there with the starting value.
TEST(Gmaax, BalancedStartStopsAfterOnePass) {
  const double t = 700.0;
  const double carbon_term_gamma = 0.3;
  const double iron_term_gamma = -0.02;
  const GmaaxResult first =
      gmaax(carbon_term_gamma, 48570.0, kNaN, kR, t, iron_term_gamma, 111918.0, 51.44);
  const double l = std::log(1.0 - first.x_alpha);
  const double dg_fe =
      (first.carbon_term_alpha - carbon_term_gamma) * (kR * t) - (l - iron_term_gamma) * (kR * t);
  const GmaaxResult r =
      gmaax(carbon_term_gamma, 48570.0, dg_fe, kR, t, iron_term_gamma, 111918.0, 51.44);
  EXPECT_EQ(r.passes, 1);
  EXPECT_EQ(r.x_alpha, first.x_alpha);
  EXPECT_EQ(r.carbon_term_alpha, first.carbon_term_alpha);
}

TEST(Gmaax, CarbonManganeseSteelAt773) {
  const SteelAtTemperature s(carbon_manganese_steel(), 773.0);
  const GmaaxResult r = s.nucleus();
  EXPECT_EQ(r.passes, 6);
  EXPECT_NEAR(r.x_alpha, 6.34e-5, 5e-8);
  EXPECT_NEAR(r.carbon_term_alpha, 0.462, 0.0005);
  EXPECT_NEAR((r.carbon_term_alpha - s.carbon_term_gamma) * (s.t * kR), -782.0, 0.5);
}

// At low temperature exp(-omega_alpha/RT) is far below the rounding of the
// ferrite root near 3. The search must still settle within a few tens of passes
// and give a driving force that is negative and follows T smoothly: it rises by
// about 7 J/mol per kelvin here, with a scatter of the order of the 10 J/mol
// to which the balance is solved.
TEST(Gmaax, LeanAusteniteAtLowTemperatureSettles) {
  AlloyComposition lean;
  lean.carbon = 0.0001;
  double previous = 0.0;
  for (double t = 300.0; t <= 360.0; t += 1.0) {
    const SteelAtTemperature s(lean, t);
    const GmaaxResult r = s.nucleus();
    const double dg_max = (r.carbon_term_alpha - s.carbon_term_gamma) * (t * kR);
    EXPECT_LE(r.passes, 100) << t;
    EXPECT_LT(dg_max, -4000.0) << t;
    if (t > 300.0) {
      EXPECT_NEAR(dg_max - previous, 7.0, 15.0) << t;
    }
    previous = dg_max;
  }
}

// Only unphysical input keeps the balance from settling; the search then ends
// at its bound with the values of its last pass.
TEST(Gmaax, NegativeKelvinEndsAtThePassBound) {
  const GmaaxResult r = gmaax(0.5, 48570.0, -900.0, kR, -300.0, -0.02, 111918.0, 51.44);
  EXPECT_EQ(r.passes, 10000);
  EXPECT_TRUE(std::isfinite(r.carbon_term_alpha));
  EXPECT_GT(r.x_alpha, 0.0);
}

}  // namespace
}  // namespace ferrokin
