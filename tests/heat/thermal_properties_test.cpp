#include <ferrokin/model/heat/heat_flow.hpp>
#include <ferrokin/model/thermo.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "thermo/energy.hpp"

namespace ferrokin {
namespace {

// EN 1993-1-2 (3.4.1) as printed, J/(kg K): the cubic of 20-600 C, and the
// whole curve with the peak.
double printed_cubic(double theta) {
  return 425.0 + 7.73e-1 * theta - 1.69e-3 * theta * theta + 2.22e-6 * theta * theta * theta;
}

double printed_specific_heat(double theta) {
  if (theta < 600.0) {
    return printed_cubic(theta);
  }
  if (theta < 735.0) {
    return 666.0 + 13002.0 / (738.0 - theta);
  }
  if (theta < 900.0) {
    return 545.0 + 17820.0 / (theta - 731.0);
  }
  return 650.0;
}

struct PropertyCase {
  std::string name;
  double temperature_C;
  double conductivity;   // W/(m K)
  double specific_heat;  // J/(kg K)
};

class SteelProperties : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(SteelProperties, FollowTheStandardOutsideThePeak) {
  const PropertyCase& c = GetParam();
  EXPECT_NEAR(steel_conductivity(c.temperature_C), c.conductivity, 1e-9);
  EXPECT_NEAR(steel_specific_heat(c.temperature_C), c.specific_heat, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Points, SteelProperties,
    ::testing::Values(
        // Below 20 C the 20 C values.
        PropertyCase{"BelowRoom", -50.0, 54.0 - 3.33e-2 * 20.0, printed_cubic(20.0)},
        PropertyCase{"At400", 400.0, 54.0 - 3.33e-2 * 400.0, printed_cubic(400.0)},
        // The cubic's own value at its end (the standard's next piece starts
        // 0.3 J/(kg K) higher).
        PropertyCase{"At600", 600.0, 54.0 - 3.33e-2 * 600.0, printed_cubic(600.0)},
        // Half way along the line from the cubic's 600 C value to 650.
        PropertyCase{"InThePeak", 750.0, 54.0 - 3.33e-2 * 750.0,
                     0.5 * (printed_cubic(600.0) + 650.0)},
        PropertyCase{"Austenite", 1000.0, 27.3, 650.0},
        PropertyCase{"AboveTheTable", 1400.0, 27.3, 650.0}),
    [](const auto& info) { return info.param.name; });

TEST(SteelProperties, AreContinuousWhereTheirPiecesMeet) {
  for (const double theta : {20.0, 600.0, 900.0, (54.0 - 27.3) / 3.33e-2}) {
    EXPECT_NEAR(steel_conductivity(theta - 1e-9), steel_conductivity(theta + 1e-9), 1e-6) << theta;
    EXPECT_NEAR(steel_specific_heat(theta - 1e-9), steel_specific_heat(theta + 1e-9), 1e-6)
        << theta;
  }
}

// What the line takes out of the standard's capacity between 600 and 900 C
// is the heat of its ferrite and pearlite reaction, the 84.8 kJ/kg that
// heat_flow.hpp and docs/heat-flow.md state.
TEST(SteelProperties, LeaveOutThePeaksHeat) {
  constexpr int kSlices = 300000;
  double removed = 0.0;  // J/kg
  for (int k = 0; k < kSlices; ++k) {
    const double theta = 600.0 + 300.0 * (k + 0.5) / kSlices;
    removed += (printed_specific_heat(theta) - steel_specific_heat(theta)) * (300.0 / kSlices);
  }
  EXPECT_NEAR(removed, 84.8e3, 0.05e3);
}

// The heat released is -(G - T dG/dT) per kilogram of iron, with dG/dT taken
// here by a central difference of the free energy: pure iron in its three
// straight pieces and the quartic, and a steel whose solutes shift them.
struct EnthalpyCase {
  std::string name;
  AlloyComposition composition;
  double temperature_K;
  double released;  // J/kg, 0 where only the definition is checked
};

class TransformationEnthalpy : public ::testing::TestWithParam<EnthalpyCase> {};

TEST_P(TransformationEnthalpy, IsTheHeatOfTheIronFreeEnergy) {
  const EnthalpyCase& c = GetParam();
  CompositionTerms terms;  // pure iron: no shifts
  if (c.composition.carbon > 0.0) {
    terms = composition_terms(c.composition);
  }
  const double t = c.temperature_K;
  const double slope = (energy(t + 0.005, terms.dt_nm, terms.dt_mag) -
                        energy(t - 0.005, terms.dt_nm, terms.dt_mag)) /
                       0.01;
  const double defined = -(energy(t, terms.dt_nm, terms.dt_mag) - t * slope) / 0.055845;
  EXPECT_NEAR(transformation_enthalpy(terms, t), defined, 1e-3);
  if (c.released != 0.0) {
    EXPECT_NEAR(transformation_enthalpy(terms, t), c.released, 50.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Temperatures, TransformationEnthalpy,
    ::testing::Values(EnthalpyCase{"IronMartensite", {}, 500.0, 118.54e3},
                      EnthalpyCase{"IronBainite", {}, 800.0, 99.79e3},
                      EnthalpyCase{"IronFerrite", {}, 1000.0, 0.0},
                      EnthalpyCase{"SteelBainite", {0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0}, 800.0, 0.0},
                      EnthalpyCase{
                          "SteelFerrite", {0.4, 0.25, 0.75, 0.0, 0.22, 1.05, 0.0}, 990.0, 0.0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ferrokin
