#pragma once

#include <cstdint>
#include <vector>

namespace ferrokin {

// The n + 1 faces of n cells over [0, length_m] (m), the cell sizes a geometric
// progression of the cell index from the finest at 0 (or at length_m when
// fine_at_end) to about `grading` times that at the other end: the faces are
// x(s) = length (e^(b s) - 1) / (e^b - 1) at s = i / n, b = ln(grading), a
// smooth map of a uniform grid, so that halving every cell keeps the grading
// and the scheme's order. grading 1 is uniform.
std::vector<double> graded_faces(double length_m, std::int32_t n, double grading, bool fine_at_end);

}  // namespace ferrokin
