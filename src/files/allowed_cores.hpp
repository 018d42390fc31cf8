#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ferrokin {

// The cores a CPU quota of the control groups gives, rounded up: a quota of
// 150 ms per 100 ms period is 2 cores. `cpu_max` is the text of cgroup v2's
// cpu.max ("max 100000" or "150000 100000"); none where there is no quota or
// the text is not one.
std::optional<std::int32_t> quota_cores(std::string_view cpu_max);

// The same from cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us (a quota
// of -1: none).
std::optional<std::int32_t> quota_cores(std::string_view quota_us, std::string_view period_us);

// The cores this process may use: those its affinity allows (the library's
// thread_count), no more than the CPU quota of its control group where the
// system sets one.
std::int32_t allowed_cores();

}  // namespace ferrokin
