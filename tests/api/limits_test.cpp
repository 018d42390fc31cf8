// The steel's limits as the library checks them and words its refusals.
#include <ferrokin/model/limits.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <ferrokin/model/intercritical.hpp>

#include "support/error_check.hpp"

namespace ferrokin {
namespace {

using testing::ExpectError;

// Steels just outside a limit must be refused with the exact text expected, and steels exactly on
// a limit accepted, first for the composition and grain size and then for the ferrite fraction of
// an intercritical anneal.
Steel Plain(AlloyComposition composition, double grain_size = 50.0) {
  return {composition, grain_size};
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits;
// the message is the whole text without the caller's name.
struct FaultCase {
  const char* name;
  Steel steel;
  const char* message;
};

class SteelFaultTest : public ::testing::TestWithParam<FaultCase> {};

// validate throws and steel_fault returns the fault, and both must use the same words.
TEST_P(SteelFaultTest, NamesTheValueAndItsLimits) {
  const FaultCase& c = GetParam();
  ExpectError([&] { validate(c.steel); }, ErrorKind::out_of_range, "validate", c.message);
  EXPECT_EQ(steel_fault(c.steel), std::string(c.message));
}

// Comparisons with NaN are false, so a check written as "below lower or above upper" would let it
// through; the CarbonNotANumber case guards against that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Faults, SteelFaultTest,
    ::testing::Values(
        FaultCase{"NoCarbon", Plain({0.0}), "C 0 wt% lies outside 0.0001 to 2 wt%"},
        FaultCase{"TooMuchManganese", Plain({0.4, 0, 4}), "Mn 4 wt% lies outside 0 to 3.5 wt%"},
        FaultCase{"NegativeVanadium", Plain({0.4, 0, 0, 0, 0, 0, -0.1}),
                  "V -0.1 wt% lies outside 0 to 1.5 wt%"},
        FaultCase{"CarbonNotANumber", Plain({kNaN}), "C nan wt% lies outside 0.0001 to 2 wt%"},
        FaultCase{"NoGrainSize", Plain({0.4}, 0.0), "grain size must be above 0 um, not 0"},
        FaultCase{"InfiniteGrainSize", Plain({0.4}, kInf),
                  "grain size must be above 0 um, not inf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SteelLimits, BothEndsOfEveryLimitAreAccepted) {
  for (const CompositionLimit& limit : kCompositionLimits) {
    for (const double value : {limit.lower, limit.upper}) {
      Steel steel = Plain({0.4});
      // The member pointer overwrites one content of a fresh steel, so only that limit is tested;
      // for manganese the values are 0 and 3.5.
      steel.composition.*limit.field = value;
      EXPECT_FALSE(steel_fault(steel)) << limit.symbol << " " << value;
    }
  }
}

TEST(FerriteFraction, OneLeavesNoAusteniteAndOutsideZeroToOneIsRefused) {
  ExpectError([] { intercritical_anneal(0.2, 1.0, 750.0); }, ErrorKind::out_of_range,
              "intercritical_anneal",
              "an allotriomorphic ferrite fraction of 1 leaves no austenite to transform");
  // The error names intercritical_anneal even when the check is called directly.
  ExpectError([] { check_ferrite_fraction(-0.5); }, ErrorKind::out_of_range, "intercritical_anneal",
              "the allotriomorphic ferrite fraction -0.5 lies outside 0 to 1");
  ExpectError([] { check_ferrite_fraction(kNaN); }, ErrorKind::out_of_range, "intercritical_anneal",
              "the allotriomorphic ferrite fraction nan lies outside 0 to 1");
  // With no ferrite, the austenite is the whole specimen and keeps its 0.2 wt% carbon exactly.
  const IntercriticalAnneal none = intercritical_anneal(0.2, 0.0, 750.0);
  EXPECT_EQ(none.austenite_fraction, 1.0);
  EXPECT_EQ(none.enriched_carbon, 0.2);
}

}  // namespace
}  // namespace ferrokin
