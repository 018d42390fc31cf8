#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include <ferrokin/model/cooling.hpp>

namespace ferrokin {

inline constexpr std::int32_t kSchedulePointCapacity = 1000;  // expanded points
inline constexpr std::int32_t kScheduleFileRowLimit = 100;    // rows read from the file
inline constexpr std::int32_t kScheduleSubsteps = 20;         // points per file interval

// Heat treatment 4: reads the rows (time s, temperature C) of the schedule file
// "cooling" from `file`, one read of two numbers per row, at most 100 rows,
// which `substeps` points per interval must expand into at most 1000 points.
// A malformed value, a null value, a file with no complete row and a file whose
// points would not fit end the run.
std::vector<ScheduleRow> rcool(std::istream& file, std::int32_t substeps);

}  // namespace ferrokin
