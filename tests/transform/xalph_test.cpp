/*
 * Pins xalph at two kelvin temperatures.
 */
#include "transform/xalph.hpp"

#include <gtest/gtest.h>

namespace ferrokin {
namespace {

TEST(Xalph, IsTheConstantTermAt0C) {
  // Exact equality needs a zero point of 273, not 273.15.
  EXPECT_EQ(xalph(273.0), 0.001528);
}

// The terms cancel to 8e-6, so the tolerance must be far smaller.
TEST(Xalph, AlmostVanishesAt900C) {
  // 0.001528 - 0.008816 + 0.0245 - 0.02417 + 0.006966
  EXPECT_NEAR(xalph(1173.0), 0.000008, 1e-12);
}

}  // namespace
}  // namespace ferrokin
