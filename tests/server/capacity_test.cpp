// How the server divides the cores among the diagrams it computes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "files/allowed_cores.hpp"
#include "server/capacity.hpp"

namespace ferrokin::server {
namespace {

TEST(Capacity, ACctGetsTheThreadsItsStepsPayFor) {
  Capacity capacity(2);
  const Capacity::Share lone = capacity.take(false);
  const std::int32_t cores = allowed_cores();
  EXPECT_EQ(lone.threads(), cores);
  // The page's CCT (about 10 thousand steps) on one thread, whatever the cores.
  EXPECT_EQ(lone.cct_threads(10'000.0), 1);
  EXPECT_EQ(lone.cct_threads(0.0), 1);
  EXPECT_EQ(lone.cct_threads(kCoolingStepsPerThread * 3.0 + 1.0), std::min(3, cores));
  EXPECT_EQ(lone.cct_threads(1e12), cores);
  // A second diagram halves the share; the steps never raise it.
  const Capacity::Share second = capacity.take(true);
  EXPECT_EQ(lone.cct_threads(1e12), std::max(1, cores / 2));
}

}  // namespace
}  // namespace ferrokin::server
