/*
 * Draws a random steel and cooling schedule from the caller's generator, so the same generator
 * state repeats the same case.
 */
#include "support/random_schedule.hpp"

#include <algorithm>
#include <cmath>

namespace ferrokin::testing {

RandomSchedule draw_schedule(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  RandomSchedule s;
  s.steel = {{0.05 + 0.9 * unit(random), 2.0 * unit(random), 3.0 * unit(random),
              unit(random) < 0.3 ? 3.0 * unit(random) : 0.0, 0.5 * unit(random),
              unit(random) < 0.5 ? 2.0 * unit(random) : 0.0, 0.2 * unit(random)},
             5.0 + 150.0 * unit(random)};
  // The remainder keeps the count within 1 to 50 even if a draw rounds up to 1.0.
  const int rows = 1 + static_cast<int>(unit(random) * 50.0) % 50;
  double time = 0.0;
  double celsius = 500.0 + 450.0 * unit(random);
  for (int i = 0; i < rows; ++i) {
    s.rows.push_back({time, celsius});
    // One draw decides both: below 0.1 the row repeats, from 0.1 to 0.2 only the time advances.
    const double u = unit(random);
    time += u < 0.1 ? 0.0 : std::pow(10.0, 4.0 * unit(random) - 1.0);
    celsius = u < 0.2 ? celsius : std::max(celsius - 60.0 * unit(random), -50.0);
  }
  return s;
}

}  // namespace ferrokin::testing
