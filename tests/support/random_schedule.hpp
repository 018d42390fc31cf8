#pragma once

#include <random>
#include <vector>

#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/cooling.hpp>

namespace ferrokin::testing {

// Schedules heat treatment 4 accepts and a history may hold: 1 to 50 rows,
// times that never go back, temperatures that hold or fall, steels of every
// kind.
struct RandomSchedule {
  Steel steel;
  std::vector<ScheduleRow> rows;
};

RandomSchedule draw_schedule(std::mt19937_64& random);

}  // namespace ferrokin::testing
