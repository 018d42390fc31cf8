// The cores the server shares among its diagrams: the process's affinity,
// capped by a CPU quota of its control group.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "shared/parallel.hpp"

#include "files/allowed_cores.hpp"

namespace ferrokin {
namespace {

TEST(AllowedCores, AQuotaGivesItsCoresRoundedUp) {
  struct Case {
    std::string_view cpu_max;
    std::optional<std::int32_t> cores;
  };
  const Case cases[] = {
      {"200000 100000\n", 2},     {"150000 100000", 2},         {"50000 100000\n", 1},
      {"100000 100000", 1},       {"1600000 100000", 16},       {"max 100000\n", std::nullopt},
      {"", std::nullopt},         {"200000", std::nullopt},     {"-1 100000", std::nullopt},
      {"200000 0", std::nullopt}, {"2e5 100000", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quota_cores(c.cpu_max), c.cores) << c.cpu_max;
  }
  // cgroup v1: the quota and the period in files of their own; -1 is none.
  EXPECT_EQ(quota_cores("300000\n", "100000\n"), 3);
  EXPECT_EQ(quota_cores("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(quota_cores("x", "100000"), std::nullopt);
}

TEST(AllowedCores, NeverMoreThanTheAffinityAllows) {
  const std::int32_t cores = allowed_cores();
  EXPECT_GE(cores, 1);
  EXPECT_LE(cores, thread_count(0));
}

}  // namespace
}  // namespace ferrokin
