#include "thermo/axto.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "steel_at_temperature.hpp"
#include "thermo/fto1.hpp"

namespace ferrokin {
namespace {

using testing::carbon_manganese_steel;
using testing::SteelAtTemperature;

// Zero where the balance is met; with 400 J/mol stored, that is where fto1 itself gives -400.
double residual(const SteelAtTemperature& s, double x, double stored_energy) {
  return fto1(s.h_gamma, s.s_gamma, x, s.t, s.solute.omega_gamma, s.omega_alpha, s.h_alpha,
              s.s_alpha, s.dg_fe, s.delta_gamma, s.delta_alpha) +
         stored_energy;
}

AxtoResult solve(const SteelAtTemperature& s, double& x, double stored_energy) {
  return axto(s.h_gamma, s.s_gamma, s.h_alpha, s.s_alpha, x, s.t, s.solute.omega_gamma,
              s.omega_alpha, s.dg_fe, s.delta_gamma, s.delta_alpha, stored_energy);
}

// The three ways out: residual within 10 J/mol, iterations used up, or carbon fallen to zero.
enum class Exit { converged, limit, floor };

struct SolveCase {
  std::string name;
  double t;              // K
  double stored_energy;  // J/mol
  double start;          // mole fraction
  std::int32_t evaluations;
  Exit exit;
  double x;  // expected solution, mole fraction
  double x_tolerance;
};

class T0Solve : public ::testing::TestWithParam<SolveCase> {};

// The T0 solves of the 0.4 C 2 Mn steel, from the starting values the
// one-temperature evaluation uses.
TEST_P(T0Solve, EndsTheWayItShould) {
  const SolveCase& c = GetParam();
  const SteelAtTemperature s(carbon_manganese_steel(), c.t);
  double x = c.start;
  const AxtoResult solved = solve(s, x, c.stored_energy);
  EXPECT_EQ(solved.evaluations, c.evaluations);
  switch (c.exit) {
    case Exit::converged:
      EXPECT_LE(std::fabs(residual(s, x, c.stored_energy)), 10.0);
      EXPECT_NEAR(x, c.x, c.x_tolerance);
      break;
    case Exit::limit:
      // The eighth iterate is returned as it is, still outside the tolerance.
      EXPECT_GT(std::fabs(residual(s, x, c.stored_energy)), 10.0);
      EXPECT_NEAR(x, c.x, c.x_tolerance);
      break;
    case Exit::floor:
      EXPECT_EQ(x, 0.0);
      EXPECT_FALSE(std::signbit(x));
      break;
  }
  // The residual reported is that of the carbon left: the balance there, or
  // 0 where no carbon is left (the statuses of thermo_at are read from it).
  EXPECT_EQ(solved.residual, c.exit == Exit::floor ? 0.0 : residual(s, x, c.stored_energy));
}

// Nine evaluations alone do not tell the exits apart: at 673 K the ninth finds the eighth iterate
// within tolerance, at 873 K without stored energy it does not.
INSTANTIATE_TEST_SUITE_P(
    CarbonManganese, T0Solve,
    ::testing::Values(
        SolveCase{"Xto673NinthEvaluation", 673.0, 0.0, 0.07, 9, Exit::converged, 0.0357, 0.00005},
        SolveCase{"Xto400At673", 673.0, 400.0, 0.06, 8, Exit::converged, 0.0243, 0.00005},
        SolveCase{"Xto773", 773.0, 0.0, 0.07, 8, Exit::converged, 0.0244, 0.00005},
        SolveCase{"Xto400At773", 773.0, 400.0, 0.06, 8, Exit::converged, 0.0137, 0.00005},
        SolveCase{"Xto873IterationLimit", 873.0, 0.0, 0.07, 9, Exit::limit, 0.0149, 0.00005},
        SolveCase{"Xto400At873", 873.0, 400.0, 0.06, 9, Exit::converged, 0.00255, 0.000005},
        SolveCase{"Xto400At1000Floor", 1000.0, 400.0, 0.06, 4, Exit::floor, 0.0, 0.0}),
    [](const auto& info) { return info.param.name; });

TEST(T0Solve, IterationLimitLeavesTheQuotedResidual) {
  const SteelAtTemperature s(carbon_manganese_steel(), 873.0);
  double x = 0.07;
  solve(s, x, 0.0);
  EXPECT_NEAR(residual(s, x, 0.0), 11.4, 0.05);
}

// A start already within the tolerance is returned bit for bit after the one
// evaluation, whatever the slope there would be.
TEST(T0Solve, StartWithinToleranceIsKept) {
  for (double t : {673.0, 773.0}) {
    const SteelAtTemperature s(carbon_manganese_steel(), t);
    double root = 0.07;
    solve(s, root, 0.0);
    ASSERT_LE(std::fabs(residual(s, root, 0.0)), 10.0) << t;
    double x = root;
    EXPECT_EQ(solve(s, x, 0.0).evaluations, 1) << t;
    EXPECT_EQ(x, root) << t;
  }
}

}  // namespace
}  // namespace ferrokin
