#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ferrokin {

inline constexpr std::int32_t kSchedulePointCapacity = 1000;  // expanded points
inline constexpr std::int32_t kScheduleFileRowLimit = 100;    // rows read from the file
inline constexpr std::int32_t kScheduleSubsteps = 20;         // points per file interval

// One row of the schedule file, as written there.
struct ScheduleRow {
  double time = 0.0;         // s, cumulative
  double temperature = 0.0;  // C
};

// The temperature path of a continuous cooling. Temperatures in K, times in s.
struct CoolingSchedule {
  double start_temperature = 0.0;
  double finish_temperature = 0.0;
  double cooling_time = 0.0;
  std::int32_t substeps = 0;
  std::vector<ScheduleRow> rows;  // the file's complete rows (heat treatment 4)
  std::int32_t point_count = 0;
  std::array<double, kSchedulePointCapacity> times{};
  std::array<double, kSchedulePointCapacity> temperatures{};

  std::int32_t row_count() const { return static_cast<std::int32_t>(rows.size()); }
};

// Points needed to expand `rows` file rows with `substeps` points per interval.
std::int64_t expanded_point_count(std::int32_t rows, std::int32_t substeps);

// Expands the file rows into points by linear interpolation, `substeps` points
// per interval, the last row exactly, temperatures converted to K; then takes
// the start and finish temperature and the cooling time from the points. The
// caller has checked that the points fit.
void expand_rows(CoolingSchedule& schedule);

}  // namespace ferrokin
