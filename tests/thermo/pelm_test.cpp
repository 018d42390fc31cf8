#include "thermo/pelm.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ferrokin/model/thermo.hpp>

#include "common/numerics.hpp"
#include "thermo/energy.hpp"
#include "transform/mv.hpp"
#include "transform/xalph.hpp"

namespace ferrokin {
namespace {

const AlloyComposition kCarbonManganese{0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};
constexpr double kExactly = 0.0;

struct PelmCase {
  std::string name;
  double t;  // K
  double dg_max;
  double dg_max_tolerance;  // J/mol
  double xto;
  double xto_tolerance;
  double xto400;
  double xto400_tolerance;
};

void PrintTo(const PelmCase& c, std::ostream* out) {
  *out << c.name;
}

class PelmWorkedValues : public ::testing::TestWithParam<PelmCase> {};

TEST_P(PelmWorkedValues, CarbonManganeseSteel) {
  const PelmCase& c = GetParam();
  SoluteState state;
  const ThermoResult r = pelm(state, kCarbonManganese, c.t);
  EXPECT_NEAR(r.dg_max, c.dg_max, c.dg_max_tolerance);
  EXPECT_NEAR(r.xto, c.xto, c.xto_tolerance);
  if (c.xto400_tolerance == kExactly) {
    EXPECT_EQ(r.xto400, c.xto400);
  } else {
    EXPECT_NEAR(r.xto400, c.xto400, c.xto400_tolerance);
  }
  EXPECT_EQ(r.omega_alpha, 48570.0);
}

// 673 K: the XTO solve meets its tolerance on its ninth evaluation; 873 K: it
// stops at its iteration limit; from 1000 K the XTO400 solve falls to 0. Just
// above 1000 K the ferrite carbon takes its high-temperature enthalpy and
// entropy.
INSTANTIATE_TEST_SUITE_P(
    Temperatures, PelmWorkedValues,
    ::testing::Values(PelmCase{"At673", 673.0, -1340.0, 5.0, 0.0357, 0.00005, 0.0243, 0.00005},
                      PelmCase{"At773", 773.0, -782.0, 0.5, 0.0244, 0.00005, 0.0137, 0.00005},
                      PelmCase{"At873", 873.0, -331.0, 0.5, 0.0149, 0.00005, 0.00255, 0.000005},
                      PelmCase{"At1000", 1000.0, 49.5, 0.05, 0.00536, 0.000005, 0.0, kExactly},
                      PelmCase{"JustAbove1000", std::nextafter(1000.0, 2000.0), 58.6, 0.05, 0.00547,
                               0.000005, 0.0, kExactly}),
    [](const auto& info) { return info.param.name; });

TEST(Pelm, PassesTheSoluteConversionThrough) {
  SoluteState state;
  const ThermoResult r = pelm(state, kCarbonManganese, 773.0);
  EXPECT_NEAR(r.xbar, 0.0183, 0.00005);
  EXPECT_NEAR(r.omega_gamma, 8290.0, 5.0);
  EXPECT_NEAR(r.dt_nm, 0.0417, 0.00005);
  EXPECT_NEAR(r.dt_mag, -0.781, 0.0005);
  EXPECT_NEAR(energy(773.0, r.dt_nm, r.dt_mag), -912.0, 0.5);
  EXPECT_EQ(r.xbar, state.mole_fractions[0]);
}

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Nothing survives from one evaluation to the next: a second call with a
// workspace full of leftovers gives the same bits.
TEST(Pelm, RepeatsBitForBit) {
  struct Row {
    AlloyComposition alloy;
    double t;
  };
  const Row rows[] = {{kCarbonManganese, 773.0},
                      {{0.2, 0.0, 1.5, 0.0, 0.5, 1.0, 0.1}, 1000.0},
                      {{0.0001, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 400.0}};
  for (const Row& row : rows) {
    SoluteState first_state;
    const ThermoResult first = pelm(first_state, row.alloy, row.t);
    SoluteState second_state;
    second_state.mole_fractions.fill(std::numeric_limits<double>::quiet_NaN());
    pelm(second_state, kCarbonManganese, 500.0);
    const ThermoResult second = pelm(second_state, row.alloy, row.t);
    EXPECT_TRUE(same_bits(first.xbar, second.xbar));
    EXPECT_TRUE(same_bits(first.xto, second.xto));
    EXPECT_TRUE(same_bits(first.xto400, second.xto400));
    EXPECT_TRUE(same_bits(first.dg_max, second.dg_max));
    EXPECT_TRUE(same_bits(first.omega_gamma, second.omega_gamma));
    EXPECT_TRUE(same_bits(first.omega_alpha, second.omega_alpha));
    EXPECT_TRUE(same_bits(first.dt_nm, second.dt_nm));
    EXPECT_TRUE(same_bits(first.dt_mag, second.dt_mag));
    EXPECT_EQ(first_state.mole_fractions, second_state.mole_fractions);
  }
}

// The composition terms worked out once serve every temperature, and the T0'
// solve alone (what the isothermal tests read) gives the bits of the whole
// evaluation: above Bs, where it falls to zero carbon, at the ferrite fits'
// switch, high up where the solve breaks down, and at the lowest temperatures.
TEST(Pelm, FromCompositionTermsAndTheT0PrimeSolveAloneGiveTheSameBits) {
  std::mt19937_64 random(5309);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::vector<AlloyComposition> steels = {kCarbonManganese,
                                          {0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0.0},
                                          {0.0001, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                                          {2.0, 2.5, 3.5, 4.5, 1.5, 3.5, 1.5}};
  for (int i = 0; i < 40; ++i) {
    steels.push_back({0.0001 + 2.0 * share(random), 2.5 * share(random), 3.5 * share(random),
                      4.5 * share(random), 1.5 * share(random), 3.5 * share(random),
                      1.5 * share(random)});
  }
  const double temperatures[] = {173.0,  300.0,  573.0,  700.5,  812.3, 999.9,
                                 1000.0, 1000.1, 1273.0, 1473.0, 1773.0};
  for (const AlloyComposition& steel : steels) {
    const CompositionTerms terms = composition_terms(steel);
    for (const double t : temperatures) {
      const ThermoResult whole = thermo_at(steel, t);
      const ThermoResult from_terms = thermo_at(terms, t);
      const ThermoResult t0_prime = t0_prime_at(terms, t);
      for (const auto field : std::initializer_list<double ThermoResult::*>{
               &ThermoResult::xbar, &ThermoResult::xto, &ThermoResult::xto400,
               &ThermoResult::dg_max, &ThermoResult::omega_gamma, &ThermoResult::omega_alpha,
               &ThermoResult::dt_nm, &ThermoResult::dt_mag}) {
        ASSERT_TRUE(same_bits(from_terms.*field, whole.*field)) << steel.carbon << " C at " << t;
        const bool solved = field != &ThermoResult::xto && field != &ThermoResult::dg_max;
        ASSERT_TRUE(same_bits(t0_prime.*field, solved ? whole.*field : 0.0))
            << steel.carbon << " C at " << t;
      }
    }
  }
}

TEST(Pelm, LeanestAusteniteAtLowTemperatureIsFinite) {
  SoluteState state;
  const ThermoResult r = pelm(state, {0.0001, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 400.0);
  EXPECT_LT(r.dg_max, 0.0);
  EXPECT_TRUE(std::isfinite(r.xto));
  EXPECT_TRUE(std::isfinite(r.xto400));
}

// ---------------------------------------------------------------------------
// End to end against recorded runs of the program.

std::string fixture(const std::string& run, const std::string& file) {
  return std::string(FERROKIN_FIXTURES) + "/golden/" + run + "/" + file;
}

// Carbon of the austenite left by an intercritical anneal with ferrite fraction
// f at theta degrees C, in wt%: the ferrite keeps its equilibrium carbon.
double enriched_carbon(double c0, double f, double theta) {
  const double ferrite_carbon = xalph(single(273.15f) + theta) * single(21.510567f);
  return (c0 - f * ferrite_carbon) / (1.0 - f);
}

struct CoolingRun {
  std::string run;
  AlloyComposition alloy;
};

void PrintTo(const CoolingRun& c, std::ostream* out) {
  *out << c.run;
}

class CoolingTraceRecords : public ::testing::TestWithParam<CoolingRun> {};

// Each trace record holds vmax, T (K), xbar and the step, printed to 17
// significant digits: vmax and xbar recomputed at T must round-trip exactly.
TEST_P(CoolingTraceRecords, MatchBitForBit) {
  const CoolingRun& c = GetParam();
  std::ifstream in(fixture(c.run, "ruf"));
  ASSERT_TRUE(in) << c.run;
  std::string line;
  std::int32_t records = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string vmax_text;
    std::string t_text;
    std::string xbar_text;
    std::int32_t step = 0;
    if (!(fields >> vmax_text >> t_text >> xbar_text >> step)) {
      continue;  // the maximum-reached record
    }
    const double vmax = std::strtod(vmax_text.c_str(), nullptr);
    const double t = std::strtod(t_text.c_str(), nullptr);
    const double xbar = std::strtod(xbar_text.c_str(), nullptr);
    SoluteState state;
    const ThermoResult r = pelm(state, c.alloy, t);
    EXPECT_TRUE(same_bits(r.xbar, xbar)) << "step " << step;
    EXPECT_TRUE(same_bits(mv(t, r.xto, r.xbar), vmax))
        << "step " << step << " T " << t << ": " << mv(t, r.xto, r.xbar) << " vs " << vmax_text;
    ++records;
  }
  EXPECT_GT(records, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, CoolingTraceRecords,
                         ::testing::Values(CoolingRun{"m3-0.4C-2Mn-800C-100s", kCarbonManganese},
                                           CoolingRun{"m4-schedule-0.4C-2Mn", kCarbonManganese},
                                           CoolingRun{"m3-0.3C-1.5Mn-1Cr-slow-ed4",
                                                      {0.3, 0.3, 1.5, 0.0, 0.2, 1.0, 0.0}},
                                           CoolingRun{"m4-schedule-anneal-ed4",
                                                      {enriched_carbon(0.15, 0.4, 760.0), 0.5, 1.5,
                                                       0.5, 0.2, 0.5, 0.05}}),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : info.param.run) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

struct IsothermalRun {
  std::string run;
  AlloyComposition alloy;
  double t;  // K, the temperature the report is made at
};

class IsothermalReport : public ::testing::TestWithParam<IsothermalRun> {};

void PrintTo(const IsothermalRun& c, std::ostream* out) {
  *out << c.run;
}

// The report's field after the '=' and its one separating blank on the line
// holding `label`.
std::string reported(const std::string& run, const std::string& label) {
  std::ifstream in(fixture(run, "stdout"));
  std::string line;
  while (std::getline(in, line)) {
    const auto at = line.find(label);
    if (at != std::string::npos) {
      const auto equals = line.find('=', at);
      return line.substr(equals + 1);
    }
  }
  return "missing";
}

std::string f8_4(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.4f", value);
  return text;
}

TEST_P(IsothermalReport, CarbonFractionsAsPrinted) {
  const IsothermalRun& c = GetParam();
  SoluteState state;
  const ThermoResult r = pelm(state, c.alloy, c.t);
  EXPECT_EQ(f8_4(r.xbar), reported(c.run, "XBAR   (mole fraction)   =").substr(1));
  EXPECT_EQ(f8_4(r.xto), reported(c.run, "XTO    (mole fraction)   =").substr(1));
  EXPECT_EQ(f8_4(r.xto400), reported(c.run, "XTO400 (mole fraction)   =").substr(1));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, IsothermalReport,
    ::testing::Values(
        IsothermalRun{"m1-0.4C-2Mn-400C", kCarbonManganese, 673.0},
        IsothermalRun{"m1-0.4C-2Mn-400C-ed4", kCarbonManganese, 673.0},
        IsothermalRun{"m2-0.4C-2Mn-380C", kCarbonManganese, 653.0},
        IsothermalRun{"m2-bad-answers-ed4", kCarbonManganese, 653.0},
        // Reported at the replacement temperature of 250 C given at the
        // below-Ms question.
        IsothermalRun{"m1-0.8C-1Cr-below-ms", {0.8, 0.25, 0.7, 0.0, 0.0, 1.0, 0.0}, 523.0},
        IsothermalRun{"m1-0.2C-1.5Si-1.5Mn-0.3Mo-anneal",
                      {enriched_carbon(0.2, 0.3, 780.0), 1.5, 1.5, 0.0, 0.3, 0.0, 0.0},
                      723.0}),
    [](const auto& info) {
      std::string name;
      for (char ch : info.param.run) {
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      }
      return name;
    });

}  // namespace
}  // namespace ferrokin
