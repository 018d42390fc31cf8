// The two start temperatures of bainite: Bs by the isothermal tests and the
// start by the kinetic law's nucleation condition, each the highest
// temperature of the scan from 1000 C where its test holds, refined to 0.1 K.
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/thermo.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ferrokin {
namespace {

bool nucleates_at(const AlloyComposition& composition, double celsius) {
  const double kelvin = 273.0 + celsius;
  return bainite_nucleates(kelvin, thermo_at(composition, kelvin).dg_max);
}

bool forms_at(const AlloyComposition& composition, double celsius) {
  return bainite_forms(thermo_at(composition, 273.0 + celsius));
}

// What makes `start` the highest temperature where `holds`: it holds there,
// not 0.1 K above, and at no temperature of the scan above it.
void ExpectHighestStart(const BainiteStart& start,
                        const std::function<bool(double celsius)>& holds) {
  ASSERT_EQ(start.kind, BainiteStart::Kind::refined);
  EXPECT_TRUE(holds(start.temperature_C));
  EXPECT_FALSE(holds(start.temperature_C + 0.1));
  for (double celsius = 1000.0; celsius > start.temperature_C + 10.0; celsius -= 10.0) {
    EXPECT_FALSE(holds(celsius)) << celsius;
  }
}

struct StartCase {
  const char* name;
  AlloyComposition composition;  // C, Si, Mn, Ni, Mo, Cr, V
  double bs;                     // C
  double nucleation;             // C
};

// The lower of the two limits bainite: the T0' test in the 0.4 C 2 Mn steel;
// the nucleation condition in nearly pure iron, where only the nucleation
// term's reaching 0 at 698.7 C stops it, and in a 3 Cr 2.5 Mn steel.
const StartCase kStarts[] = {
    {"C04Mn2", {0.4, 0, 2.0, 0, 0, 0, 0}, 462.3, 530.2},
    {"C00001", {0.0001, 0, 0, 0, 0, 0, 0}, 710.5, 698.7},
    {"C03Mn25Cr3", {0.3, 0, 2.5, 0.97, 0.43, 2.95, 0}, 373.7, 242.0},
};

class StartTemperatures : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTemperatures, AreTheHighestTemperaturesWhereTheirTestsHold) {
  const AlloyComposition& composition = GetParam().composition;
  const BainiteStart bs = bainite_start(composition);
  const BainiteStart nucleation = nucleation_start(composition);
  ExpectHighestStart(bs, [&](double c) { return forms_at(composition, c); });
  ExpectHighestStart(nucleation, [&](double c) { return nucleates_at(composition, c); });
  EXPECT_NEAR(bs.temperature_C, GetParam().bs, 0.05);
  EXPECT_NEAR(nucleation.temperature_C, GetParam().nucleation, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Steels, StartTemperatures, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NucleationStart, NoneWhereTheConditionHoldsNowhere) {
  // So much of every solute that the driving force stays above GN from
  // 1000 C down to the lowest temperature accepted, where the nucleus search
  // gives not-a-number: no start above it, and no result there.
  const AlloyComposition composition{1.0, 0, 3.5, 4.5, 1.5, 3.5, 1.5};
  const BainiteStart start = nucleation_start(composition);
  EXPECT_EQ(start.kind, BainiteStart::Kind::no_result);
  EXPECT_EQ(start.temperature_C, kLowestCelsius);
  EXPECT_EQ(start.no_result, ValueStatus::not_a_number);
  for (double celsius = 1000.0; celsius >= -200.0; celsius -= 10.0) {
    EXPECT_FALSE(nucleates_at(composition, celsius)) << celsius;
  }
}

// Where the model breaks down for a steel's Ms or Bs, the predicate says so
// and the statuses say why: plain carbon steels from 1.6 wt% C have no Ms the
// fit can give; no steel has a Bs that the T0' test below -70 C would decide.
TEST(StartStatuses, SayWhereTheModelGivesNoResult) {
  const struct {
    AlloyComposition composition;
    ValueStatus ms;
    BainiteStart::Kind bs;
  } cases[] = {
      {{0.4, 0, 2.0}, ValueStatus::result, BainiteStart::Kind::refined},
      {{1.5}, ValueStatus::result, BainiteStart::Kind::refined},
      {{1.6}, ValueStatus::below_lowest_temperature, BainiteStart::Kind::none},
      {{1.8}, ValueStatus::below_absolute_zero, BainiteStart::Kind::none},
      {{2.0}, ValueStatus::ms_fit_not_rising, BainiteStart::Kind::none},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.composition.carbon) + " C";
    EXPECT_EQ(steel_ms_status(c.composition), c.ms) << what;
    EXPECT_EQ(bainite_start(c.composition).kind, c.bs) << what;
    EXPECT_EQ(bainite_start_status(c.composition), ValueStatus::result) << what;
    EXPECT_EQ(ms_or_bs_no_result(c.composition), !is_result(c.ms)) << what;
  }
  // The Bs search ends at -70 C: below it the T0' test is no result.
  EXPECT_FALSE(is_result(t0_prime_at(composition_terms({1.8}), 273.0 - 71.0).xto400_status));
  EXPECT_TRUE(is_result(t0_prime_at(composition_terms({1.8}), 273.0 - 70.0).xto400_status));
}

}  // namespace
}  // namespace ferrokin
