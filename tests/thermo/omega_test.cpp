#include "thermo/omega.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>

namespace ferrokin {
namespace {

struct SoluteCase {
  std::string name;
  AlloyComposition alloy;
  double xbar;
  double omega_gamma;  // J/mol
  double dt_nm;
  double dt_mag;
};

class OmegaWorkedValues : public ::testing::TestWithParam<SoluteCase> {};

// Expected values are quoted to three figures; each is checked to half a unit
// in its last figure.
TEST_P(OmegaWorkedValues, MatchesQuotedFigures) {
  const SoluteCase& c = GetParam();
  SoluteState state;
  const OmegaResult r = omega(state, c.alloy, 0);
  EXPECT_NEAR(r.xbar, c.xbar, 0.00005);
  EXPECT_NEAR(r.omega_gamma, c.omega_gamma, 5.0);
  EXPECT_NEAR(r.dt_nm, c.dt_nm, 0.00005);
  EXPECT_NEAR(r.dt_mag, c.dt_mag, 0.0005);
  EXPECT_EQ(r.xbar, state.mole_fractions[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Steels, OmegaWorkedValues,
    ::testing::Values(
        SoluteCase{"C04_Mn2", {0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0}, 0.0183, 8290.0, 0.0417, -0.781},
        SoluteCase{
            "C03_Si15_Mn15", {0.3, 1.5, 1.5, 0.0, 0.0, 0.0, 0.0}, 0.0136, 8550.0, -0.0610, -0.684}),
    [](const auto& info) { return info.param.name; });

TEST(Omega, PlainCarbonTakesTheFixedInteractionEnergy) {
  SoluteState state;
  const OmegaResult r = omega(state, AlloyComposition{0.4, 0, 0, 0, 0, 0, 0}, 0);
  EXPECT_EQ(r.omega_gamma, 8054.0);
  EXPECT_EQ(r.dt_nm, 0.0);
  EXPECT_EQ(r.dt_mag, 0.0);
  const double n_c = 0.4 / 12.0115;
  const double n_fe = 99.6 / 55.84;
  EXPECT_DOUBLE_EQ(r.xbar, n_c / (n_c + n_fe));
  EXPECT_NEAR(r.xbar, 0.0183, 0.00005);
}

TEST(Omega, MoleFractionsInElementOrderWithIronLast) {
  SoluteState state;
  omega(state, AlloyComposition{0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0}, 0);
  const auto& x = state.mole_fractions;
  EXPECT_NEAR(x[2], 0.0200, 0.00005);  // manganese
  for (int i : {1, 3, 4, 5, 6}) {
    EXPECT_EQ(x[i], 0.0) << "element " << i;
  }
  EXPECT_NEAR(x[7], 1.0 - x[0] - x[2], 1e-15);
  EXPECT_NEAR(std::accumulate(x.begin(), x.end(), 0.0), 1.0, 1e-15);
}

// With one substitutional solute its ratio weight cancels, so the interaction
// energy is that solute's fit at its mole fraction; at a vanishing content the
// fit reduces to its constant term, which differs by solute.
TEST(Omega, SingleDiluteSoluteGivesItsFitConstant) {
  struct Row {
    int field;
    double constant_cal;
  };
  const Row rows[] = {{1, 2013.034}, {2, 2012.067}, {3, 2006.8018},
                      {4, 2006.834}, {5, 2012.367}, {6, 2011.9996}};
  for (const Row& row : rows) {
    AlloyComposition alloy{0.2, 0, 0, 0, 0, 0, 0};
    (&alloy.carbon)[row.field] = 1e-9;
    SoluteState state;
    const OmegaResult r = omega(state, alloy, 0);
    EXPECT_NEAR(r.omega_gamma, 4.187 * row.constant_cal, 0.01) << "element " << row.field;
  }
}

// Nothing the caller left in the workspace reaches the result when converting
// from wt%.
TEST(Omega, IgnoresWhatTheWorkspaceHeld) {
  const AlloyComposition alloy{0.15, 0.5, 1.5, 0.5, 0.2, 0.5, 0.05};
  SoluteState clean;
  SoluteState dirty;
  dirty.mole_fractions.fill(std::numeric_limits<double>::quiet_NaN());
  const OmegaResult a = omega(clean, alloy, 0);
  const OmegaResult b = omega(dirty, alloy, 0);
  EXPECT_EQ(a.omega_gamma, b.omega_gamma);
  EXPECT_EQ(a.xbar, b.xbar);
  EXPECT_EQ(a.dt_nm, b.dt_nm);
  EXPECT_EQ(a.dt_mag, b.dt_mag);
  EXPECT_EQ(clean.mole_fractions, dirty.mole_fractions);
}

// Mode 1 takes the workspace as amounts in moles and ignores the composition;
// doubling every amount changes no bit.
TEST(Omega, AmountsInMolesAreUsedAsGiven) {
  SoluteState one;
  one.mole_fractions = {1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 48.0};
  SoluteState two;
  two.mole_fractions = {2.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 96.0};
  const AlloyComposition ignored{1.0, 2.0, 3.0, 4.0, 1.0, 2.0, 1.0};
  const OmegaResult a = omega(one, ignored, 1);
  const OmegaResult b = omega(two, ignored, 1);
  EXPECT_EQ(a.xbar, 1.0 / 50.0);
  EXPECT_EQ(one.mole_fractions[7], 48.0 / 50.0);
  EXPECT_EQ(a.dt_nm, 2.0 / 48.0);
  EXPECT_DOUBLE_EQ(a.dt_mag, -37.5 / 48.0);
  EXPECT_EQ(a.xbar, b.xbar);
  EXPECT_EQ(a.omega_gamma, b.omega_gamma);
  EXPECT_EQ(one.mole_fractions, two.mole_fractions);
}

}  // namespace
}  // namespace ferrokin
