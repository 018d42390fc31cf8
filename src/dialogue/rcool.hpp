#pragma once

#include <cstdint>
#include <istream>

#include "dialogue/cooling_schedule.hpp"

namespace ferrokin {

// Heat treatment 4: reads the rows (time s, temperature C) of the schedule file
// "cooling" from `file`, one read of two numbers per row, at most 100 rows, and
// expands them with `substeps` points per interval. A malformed value, a null
// value, a file with no complete row and a file whose points would not fit end
// the run.
CoolingSchedule rcool(std::istream& file, std::int32_t substeps);

}  // namespace ferrokin
