/*
 * Checks that mv is linear in carbon, from 0 at the T0 value to 1 at xalph, and is not clamped
 * beyond T0.
 */
#include "transform/mv.hpp"

#include <gtest/gtest.h>

#include "transform/xalph.hpp"

namespace ferrokin {
namespace {

constexpr double kT = 673.0;  // K
constexpr double kXto = 0.0357;

TEST(Mv, IsTheLeverRuleBetweenFerriteAndT0) {
  EXPECT_EQ(mv(kT, kXto, kXto), 0.0);
  EXPECT_EQ(mv(kT, kXto, xalph(kT)), 1.0);
  // (0.0357 - 0.0183) / 0.4957 puts xalph near 0.0006 at 673 K.
  EXPECT_NEAR(mv(kT, kXto, 0.0183), 0.4957, 0.0001);
}

TEST(Mv, IsNegativeWhenTheAusteniteHoldsMoreCarbonThanT0) {
  EXPECT_LT(mv(kT, kXto, kXto + 0.001), 0.0);
}

}  // namespace
}  // namespace ferrokin
