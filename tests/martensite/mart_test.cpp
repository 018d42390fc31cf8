#include "martensite/mart.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ferrokin {
namespace {

constexpr double kRoom = 20.0;      // C
constexpr double kPrinted = 0.005;  // half the last digit of the martensite record

struct IterationCase {
  const char* name;
  double ms;          // C
  double martensite;  // as printed, at 20 C from all austenite
  std::int32_t newton_steps;
};

class MartTableTest : public ::testing::TestWithParam<IterationCase> {};

TEST_P(MartTableTest, SolvesTheImplicitRelationFromItsStartValue) {
  const IterationCase& c = GetParam();
  const MartensiteSplit split = mart(c.ms, kRoom, 1.0);
  EXPECT_NEAR(split.martensite, c.martensite, kPrinted);
  EXPECT_EQ(split.retained, 1.0 - split.martensite);
  EXPECT_EQ(split.newton_steps, c.newton_steps);
  EXPECT_LE(std::abs(marta(split.martensite, c.ms, kRoom)), 0.01);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Undercoolings, MartTableTest, ::testing::Values(
    //            name     Ms      martensite  steps
    IterationCase{"Ms400", 400.0,  0.82,       6},
    IterationCase{"Ms200", 200.0,  0.60,       2},
    IterationCase{"Ms150", 150.0,  0.50,       0},  // the start value already meets the tolerance
    IterationCase{"Ms100", 100.0,  0.35,       2},
    IterationCase{"Ms40",  40.0,   0.11,       1},
    IterationCase{"Ms20",  20.0,   0.00,       1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Mart, StartValueWithoutANewtonStepIsReturnedExactly) {
  const MartensiteSplit split = mart(150.0, kRoom, 1.0);
  EXPECT_EQ(split.martensite, 0.5);
  EXPECT_EQ(split.retained, 0.5);
}

TEST(Mart, StartsHighOnlyBeyond70KOfUndercooling) {
  // 70 K starts from 0.05 and anything beyond from 0.5; both end within the
  // tolerance of the root near 0.32, approached from opposite sides.
  const MartensiteSplit at70 = mart(90.0, kRoom, 1.0);
  const MartensiteSplit beyond70 = mart(std::nextafter(90.0, 100.0), kRoom, 1.0);
  const MartensiteSplit at71 = mart(91.0, kRoom, 1.0);
  EXPECT_NEAR(at70.martensite, 0.3212, 0.0001);
  EXPECT_NEAR(beyond70.martensite, 0.3184, 0.0001);
  EXPECT_NEAR(at71.martensite, 0.32, kPrinted);
  EXPECT_LE(std::abs(marta(at71.martensite, 91.0, kRoom)), 0.01);
}

TEST(Mart, ScalesByTheAvailableAustenite) {
  const MartensiteSplit none = mart(100.0, kRoom, 0.0);
  EXPECT_EQ(none.martensite, 0.0);
  EXPECT_EQ(none.retained, 0.0);
  const MartensiteSplit part = mart(100.0, kRoom, 0.44);
  EXPECT_NEAR(part.martensite, 0.15, kPrinted);
  EXPECT_NEAR(part.retained, 0.29, kPrinted);
  EXPECT_EQ(part.martensite, mart(100.0, kRoom, 1.0).martensite * 0.44);
}

struct BoundedCase {
  const char* name;
  double ms;  // C
  double x;   // of the austenite
};

class MartBoundedTest : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(MartBoundedTest, GivesUpAfter1000StepsWithTheLimitOfTheUndercooling) {
  const BoundedCase& c = GetParam();
  const MartensiteSplit split = mart(c.ms, kRoom, 0.5);
  EXPECT_EQ(split.newton_steps, 1000);
  EXPECT_EQ(split.martensite, c.x * 0.5);
  EXPECT_EQ(split.retained, 0.5 - c.x * 0.5);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cycles, MartBoundedTest, ::testing::Values(
    //          name               Ms        x
    BoundedCase{"Ms50KBelowT",     -30.0,    0.0},   // no root: no martensite
    BoundedCase{"Ms2000KAboveT",   2020.0,   0.99}), // the ceiling keeps it off its root
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Mart, ConvergesWellInsideTheBoundWhereverARootIsReachable) {
  for (double undercooling = -1.8; undercooling <= 1500.0; undercooling += 0.5) {
    const MartensiteSplit split = mart(kRoom + undercooling, kRoom, 1.0);
    ASSERT_LT(split.newton_steps, 50) << undercooling;
    ASSERT_LE(std::abs(marta(split.martensite, kRoom + undercooling, kRoom)), 0.01) << undercooling;
  }
}

TEST(Marta, IsTheResidualOfTheImplicitRelation) {
  // -ln(1 - x)/x at x = 0.5 is 2 ln 2.
  EXPECT_NEAR(marta(0.5, 120.0, kRoom), 2.0 * std::log(2.0) - 0.29 - 1.0, 1e-15);
  EXPECT_TRUE(std::isnan(marta(0.0, 120.0, kRoom)));
}

TEST(Martb, IsTheSlopeOfMarta) {
  for (const double x : {0.05, 0.3, 0.5, 0.9}) {
    const double h = 1e-6;
    const double slope = (marta(x + h, 100.0, kRoom) - marta(x - h, 100.0, kRoom)) / (2.0 * h);
    EXPECT_NEAR(martb(x), slope, 1e-6 * std::abs(slope) + 1e-7) << x;
  }
}

}  // namespace
}  // namespace ferrokin
