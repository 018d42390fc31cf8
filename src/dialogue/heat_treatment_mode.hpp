#pragma once

#include <cstdint>

namespace ferrokin {

// The menu choice.
enum class HeatTreatmentMode : std::int32_t {
  isothermal = 1,        // isothermal transformation: a table of fraction against time
  time_to_fraction = 2,  // isothermal time to reach a given fraction
  cooling_one_step = 3,  // continuous cooling in one linear step
  cooling_schedule = 4,  // continuous cooling along the schedule file "cooling"
};

// Heat treatments 3 and 4 follow a cooling path instead of one temperature.
constexpr bool is_cooling(HeatTreatmentMode mode) {
  return static_cast<std::int32_t>(mode) > 2;
}

}  // namespace ferrokin
