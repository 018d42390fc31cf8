// The converged search of a cooling step against the exact searches of heat
// treatments 3 and 4.
#include <ferrokin/model/cooling.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/thermo.hpp>

#include "support/error_check.hpp"

namespace ferrokin {
namespace {

const AlloyComposition k04C2Mn{0.4, 0.0, 2.0};
const AlloyComposition k4340{0.4, 0.2, 0.7, 1.8, 0.25, 0.8};
const AlloyComposition k02C15Si{0.2, 1.5, 1.5};
constexpr double kGrainSize = 50.0;  // micrometres

double FinalFraction(const AlloyComposition& steel, double seconds, std::int32_t steps,
                     Search search) {
  const CoolingPath path = linear_cooling(850.0 + 273.0, 20.0 + 273.0, seconds, steps);
  return cool(steel, kGrainSize, 1.0, path, search).fraction.back();
}

TEST(ConvergedSearch, AStepOfNoDurationAddsNothing) {
  for (const double temperature : {673.0, 723.0, 623.0}) {
    MaterialPoint point;
    advance(point, k04C2Mn, kGrainSize, 673.0, 30.0, Search::converged);
    ASSERT_GT(point.fraction, 0.0);
    const MaterialPoint before = point;
    advance(point, k04C2Mn, kGrainSize, temperature, 0.0, Search::converged);
    EXPECT_EQ(point.fraction, before.fraction) << temperature;
  }
  // The exact searches add at least one fine step wherever bainite can grow.
  MaterialPoint exact;
  advance(exact, k04C2Mn, kGrainSize, 673.0, 0.0, Search::exact);
  EXPECT_GT(exact.fraction, 0.0);
}

TEST(ConvergedSearch, FindsTheFractionWhoseTimeIsTheStepsTime) {
  // One isothermal step from nothing: the time of the fraction found is the
  // duration, and a fraction one tolerance higher takes longer.
  const double t = 673.0;
  const ThermoResult thermo = thermo_at(k04C2Mn, t);
  const double vmax = bainite_limit(t, thermo.xto, thermo.xbar);
  for (const double seconds : {1.0, 100.0, 1000.0}) {
    MaterialPoint point;
    advance(point, k04C2Mn, kGrainSize, t, seconds, Search::converged);
    const IsothermalKinetics kinetics(t, thermo.dg_max, vmax, kGrainSize, kModelConstants,
                                      thermo.xbar);
    EXPECT_LE(kinetics.time(point.fraction / vmax), seconds);
    EXPECT_GT(kinetics.time((point.fraction + kConvergedTolerance) / vmax), seconds);
  }
}

TEST(ConvergedSearch, ACoolingConvergesAsItsStepsAreHalved) {
  for (const AlloyComposition& steel : {k04C2Mn, k4340, k02C15Si}) {
    for (const double seconds : {10.0, 100.0, 1000.0}) {
      double previous_change = HUGE_VAL;
      double previous = FinalFraction(steel, seconds, 41, Search::converged);
      for (const std::int32_t steps : {81, 161, 321, 641}) {
        const double fraction = FinalFraction(steel, seconds, steps, Search::converged);
        const double change = std::fabs(fraction - previous);
        EXPECT_LT(change, previous_change) << seconds << " s, " << steps << " steps";
        previous_change = change;
        previous = fraction;
      }
      EXPECT_LT(previous_change, 0.005) << seconds << " s";
    }
  }
}

TEST(ConvergedSearch, AQuenchFormsNoBainiteWhateverTheSteps) {
  // A cooling of a microsecond: next to nothing, where the exact searches
  // form 0.0001 at every step that can grow (0.0013 in 21 steps, 0.053 in 830).
  for (const std::int32_t steps : {21, 830}) {
    EXPECT_LT(FinalFraction(k04C2Mn, 1e-6, steps, Search::converged), 1e-6) << steps;
    EXPECT_GT(FinalFraction(k04C2Mn, 1e-6, steps, Search::exact), 0.001) << steps;
  }
}

TEST(ConvergedSearch, TakesOnlyAFiniteDurationOfZeroOrMore) {
  const double kNaN = std::nan("");
  const double kInf = HUGE_VAL;
  for (const double duration : {-1.0, kNaN, kInf}) {
    MaterialPoint point;
    testing::ExpectError(
        [&] { advance(point, k04C2Mn, kGrainSize, 673.0, duration, Search::converged); },
        ErrorKind::invalid_argument, "advance",
        "a step must last a finite time of 0 s or more, not " +
            std::string(std::isnan(duration) ? "nan" : (duration < 0 ? "-1" : "inf")) + " s");
  }
  // The exact searches keep taking what heat treatment 3 gives them.
  MaterialPoint point;
  EXPECT_NO_THROW(advance(point, k04C2Mn, kGrainSize, 673.0, -1.0, Search::exact));
}

}  // namespace
}  // namespace ferrokin
