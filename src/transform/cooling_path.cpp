/*
 * Builds the points of a cooling, either evenly spaced between two temperatures or interpolated
 * linearly between the rows of a schedule. In both, a point's duration is the time since the point
 * before it, so the first point has 0.
 */
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/units.hpp>

namespace ferrokin {

CoolingPath linear_cooling(double start, double finish, double cooling_time, std::int32_t steps) {
  CoolingPath path;
  if (steps < 1) {
    return path;
  }
  path.reserve(static_cast<std::size_t>(steps));
  // Equal temperature steps from the start; every step lasts the same
  // cooling_time / (steps - 1), and a point's time is its step count times that.
  const double d_temperature = (start - finish) / static_cast<double>(steps - 1);
  const double duration = cooling_time / static_cast<double>(steps - 1);
  for (std::int32_t j = 1; j <= steps; ++j) {
    PathPoint point;
    // From 1000 to 900 in 50 s with 6 steps, j = 3 gives 960 at 20 s.
    point.temperature_K = start - static_cast<double>(j - 1) * d_temperature;
    point.duration = j > 1 ? duration : 0.0;
    point.time = static_cast<double>(j - 1) * point.duration;
    path.push_back(point);
  }
  return path;
}

// Each interval between rows gives substeps points, its start included and its end left to the
// next; the 1 is the last row. So 3 rows with 10 substeps give 21.
std::int64_t schedule_point_count(std::int32_t rows, std::int32_t substeps) {
  return rows < 1 ? 0 : 1 + (static_cast<std::int64_t>(rows) - 1) * substeps;
}

CoolingPath schedule_path(std::span<const ScheduleRow> rows, std::int32_t substeps) {
  const auto row_count = static_cast<std::int32_t>(rows.size());
  const std::int64_t points = schedule_point_count(row_count, substeps);
  CoolingPath path(static_cast<std::size_t>(points));
  if (points < 1) {
    return path;
  }
  // Interpolated in C, as the schedule is written; the last row exactly.
  const double steps = static_cast<double>(substeps);
  for (std::int32_t p = 0; p + 1 < row_count; ++p) {
    const ScheduleRow& from = rows[static_cast<std::size_t>(p)];
    const ScheduleRow& to = rows[static_cast<std::size_t>(p) + 1];
    const double d_temperature = (from.temperature_C - to.temperature_C) / steps;
    const double d_time = (to.time - from.time) / steps;
    for (std::int32_t j = 1; j <= substeps; ++j) {
      PathPoint& point = path[static_cast<std::size_t>(j - 1 + p * substeps)];
      point.temperature_K = from.temperature_C - static_cast<double>(j - 1) * d_temperature;
      point.time = static_cast<double>(j - 1) * d_time + from.time;
    }
  }
  path.back().temperature_K = rows.back().temperature_C;
  path.back().time = rows.back().time;
  // Until here temperature_K holds degrees C. Durations wait for this loop because each needs the
  // times of two neighbouring points, which may lie in different intervals.
  for (std::size_t k = 0; k < path.size(); ++k) {
    path[k].temperature_K += kCelsiusOffset;
    path[k].duration = k > 0 ? path[k].time - path[k - 1].time : 0.0;
  }
  return path;
}

}  // namespace ferrokin
