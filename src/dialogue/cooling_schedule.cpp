/*
 * Turns the rows of a cooling schedule into evenly spaced points within each interval.
 * Interpolation runs in Celsius, one later pass converts the points to kelvin, and the summary
 * fields are then copied from the finished points.
 */
#include "dialogue/cooling_schedule.hpp"

namespace ferrokin {

// Counted in 64 bits so that a large product does not overflow. Three rows with 20 substeps give 1
// + 2 * 20 = 41 points.
std::int64_t expanded_point_count(std::int32_t rows, std::int32_t substeps) {
  return rows < 1 ? 0 : 1 + (static_cast<std::int64_t>(rows) - 1) * substeps;
}

void expand_rows(CoolingSchedule& schedule) {
  const std::int32_t rows = schedule.row_count();
  const std::int32_t n = schedule.substeps;
  const double steps = static_cast<double>(n);
  for (std::int32_t p = 0; p + 1 < rows; ++p) {
    const ScheduleRow& from = schedule.rows[static_cast<std::size_t>(p)];
    const ScheduleRow& to = schedule.rows[static_cast<std::size_t>(p) + 1];
    const double d_temperature = (from.temperature - to.temperature) / steps;
    const double d_time = (to.time - from.time) / steps;
    for (std::int32_t j = 1; j <= n; ++j) {
      // Each interval writes its first row but not its last, which the next interval supplies.
      // From 800 C at 0 s to 600 C at 10 s with n = 20, j = 3 gives point 2: 780 C at 1 s.
      const auto k = static_cast<std::size_t>(j - 1 + p * n);
      schedule.temperatures[k] = from.temperature - static_cast<double>(j - 1) * d_temperature;
      schedule.times[k] = static_cast<double>(j - 1) * d_time + from.time;
    }
  }
  schedule.point_count = static_cast<std::int32_t>(expanded_point_count(rows, n));
  // Without rows there is no back() to read; the start, finish and cooling time keep their old
  // values.
  if (schedule.point_count < 1) {
    return;
  }
  const auto last = static_cast<std::size_t>(schedule.point_count - 1);
  schedule.temperatures[last] = schedule.rows.back().temperature;
  schedule.times[last] = schedule.rows.back().time;
  for (std::size_t k = 0; k <= last; ++k) {
    schedule.temperatures[k] += 273.0;
  }
  schedule.start_temperature = schedule.temperatures[0];
  schedule.finish_temperature = schedule.temperatures[last];
  schedule.cooling_time = schedule.times[last];
}

}  // namespace ferrokin
