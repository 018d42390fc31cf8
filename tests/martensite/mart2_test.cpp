#include "martensite/mart2.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/numerics.hpp"

namespace ferrokin {
namespace {

constexpr double kRoom = 20.0;      // C
constexpr double kPrinted = 0.005;  // half the last digit of the martensite record

struct ExponentialCase {
  const char* name;
  double ms;          // C
  double martensite;  // as printed, at 20 C from all austenite
};

class Mart2TableTest : public ::testing::TestWithParam<ExponentialCase> {};

TEST_P(Mart2TableTest, FollowsTheExponentialOfTheUndercooling) {
  const ExponentialCase& c = GetParam();
  const MartensiteSplit split = mart2(c.ms, kRoom, 1.0);
  EXPECT_NEAR(split.martensite, c.martensite, kPrinted);
  EXPECT_EQ(split.retained, 1.0 - split.martensite);
  EXPECT_EQ(split.newton_steps, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Undercoolings, Mart2TableTest, ::testing::Values(
    //              name     Ms      martensite
    ExponentialCase{"Ms400", 400.0,  0.98},
    ExponentialCase{"Ms200", 200.0,  0.86},
    ExponentialCase{"Ms150", 150.0,  0.76},
    ExponentialCase{"Ms100", 100.0,  0.59},
    ExponentialCase{"Ms40",  40.0,   0.20},
    ExponentialCase{"Ms20",  20.0,   0.00}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Mart2, UsesTheSinglePrecisionRate) {
  const MartensiteSplit split = mart2(120.0, kRoom, 1.0);
  EXPECT_EQ(split.martensite, 1.0 - std::exp(-(single(0.011f) * 100.0)));
  EXPECT_NE(split.martensite, 1.0 - std::exp(-(0.011 * 100.0)));
}

TEST(Mart2, ScalesByTheAvailableAustenite) {
  const MartensiteSplit none = mart2(100.0, kRoom, 0.0);
  EXPECT_EQ(none.martensite, 0.0);
  EXPECT_EQ(none.retained, 0.0);
  const MartensiteSplit part = mart2(100.0, kRoom, 0.44);
  EXPECT_EQ(part.martensite, mart2(100.0, kRoom, 1.0).martensite * 0.44);
  EXPECT_EQ(part.retained, 0.44 - part.martensite);
}

TEST(Mart2, ClampsNothingAboveMs) {
  // Ms 10 K below T: about -0.12 of the available austenite, and more retained
  // than there is.
  const MartensiteSplit split = mart2(kRoom - 10.0, kRoom, 0.5);
  EXPECT_NEAR(split.martensite, -0.116 * 0.5, 0.0005);
  EXPECT_GT(split.retained, 0.5);
}

}  // namespace
}  // namespace ferrokin
