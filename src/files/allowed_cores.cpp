/*
 * Works out how many cores the process may use: the library's count for a request of 0, lowered to
 * the control group's CPU quota if one can be read. A file that does not open, or text that is no
 * positive number, becomes an empty optional and leaves the library's count as it is.
 */
#include "files/allowed_cores.hpp"

#include <ferrokin/model/limits.hpp>
#include "shared/parallel.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace ferrokin {
namespace {

// A whole number the text holds alone, spaces and a line end around it allowed.
std::optional<std::int64_t> whole(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n");
  const auto last = text.find_last_not_of(" \t\n");
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  text = text.substr(first, last - first + 1);
  std::int64_t value = 0;
  // from_chars stops at the first character it cannot use, so the end is compared as well: "100x"
  // is refused there, while "max" already fails with an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> cores_of(std::optional<std::int64_t> quota,
                                     std::optional<std::int64_t> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) {
    return std::nullopt;
  }
  // Rounds up by integer arithmetic: 150000 and 100000 give 249999 / 100000 = 2. The clamp comes
  // before the narrowing so that a huge count cannot wrap to a wrong 32-bit value.
  const std::int64_t cores = (*quota + *period - 1) / *period;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(cores, 1, kMaxThreads));
}

std::optional<std::string> file_text(const char* path) {
  std::ifstream in(path);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::int32_t> quota_cores(std::string_view cpu_max) {
  const auto space = cpu_max.find(' ');
  if (space == std::string_view::npos) {
    return std::nullopt;
  }
  return cores_of(whole(cpu_max.substr(0, space)), whole(cpu_max.substr(space + 1)));
}

std::optional<std::int32_t> quota_cores(std::string_view quota_us, std::string_view period_us) {
  return cores_of(whole(quota_us), whole(period_us));
}

std::int32_t allowed_cores() {
  const std::int32_t cores = thread_count(0);
  std::optional<std::int32_t> quota;
  // The v1 files are consulted only when cpu.max does not open; a v2 text without a quota, such as
  // "max 100000", does not lead to them.
  if (const auto v2 = file_text("/sys/fs/cgroup/cpu.max")) {
    quota = quota_cores(*v2);
  } else {
    const auto v1_quota = file_text("/sys/fs/cgroup/cpu/cpu.cfs_quota_us");
    const auto v1_period = file_text("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
    if (v1_quota && v1_period) {
      quota = quota_cores(*v1_quota, *v1_period);
    }
  }
  return quota ? std::min(cores, *quota) : cores;
}

}  // namespace ferrokin
