/*
 * Turns a length, a cell count and a grading into face positions by passing equal index steps
 * through one exponential.
 */
#include "heat/heat_grid.hpp"

#include <cmath>

namespace ferrokin {

std::vector<double> graded_faces(double length_m, std::int32_t n, double grading,
                                 bool fine_at_end) {
  std::vector<double> faces(static_cast<std::size_t>(n) + 1);
  const double b = std::log(grading);
  const double scale = std::expm1(b);
  for (std::int32_t i = 0; i <= n; ++i) {
    // Measured from the fine end.
    const std::int32_t from_fine = fine_at_end ? n - i : i;
    const double s = static_cast<double>(from_fine) / static_cast<double>(n);
    // Grading 1 makes scale zero, so s is used directly instead of 0/0. With grading 4 and n = 2,
    // s = 0.5 maps to (2 - 1) / (4 - 1), a third.
    const double mapped = grading == 1.0 ? s : std::expm1(b * s) / scale;
    faces[static_cast<std::size_t>(i)] =
        fine_at_end ? length_m * (1.0 - mapped) : length_m * mapped;
  }
  // The ends exactly.
  faces.front() = 0.0;
  faces.back() = length_m;
  return faces;
}

}  // namespace ferrokin
