// The diagrams' threads: one per core the process may use unless asked, the
// results in their slots whatever the count, the first failure passed on.
#include "shared/parallel.hpp"

#include <gtest/gtest.h>

#include <sched.h>

#include <stdexcept>
#include <vector>

namespace ferrokin {
namespace {

TEST(ThreadCount, FollowsTheCoresThisProcessMayRunOn) {
  EXPECT_EQ(thread_count(3), 3);
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(thread_count(0), CPU_COUNT(&before));

  // Pinned to one core (as taskset or a container's CPU set would), it takes one.
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(thread_count(0), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(ForEachIndex, FillsEverySlotForAnyThreadCountAndPassesOnAFailure) {
  for (const std::int32_t threads : {1, 2, 7, 64}) {
    std::vector<std::size_t> slots(50, 0);
    for_each_index(slots.size(), threads, [&](std::size_t i) { slots[i] = i * i; });
    for (std::size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(slots[i], i * i) << threads;
    }
  }
  EXPECT_THROW(for_each_index(10, 4,
                              [](std::size_t i) {
                                if (i == 6) {
                                  throw std::runtime_error("row 6");
                                }
                              }),
               std::runtime_error);
}

}  // namespace
}  // namespace ferrokin
