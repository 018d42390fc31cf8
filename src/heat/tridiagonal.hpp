#pragma once

#include <cstddef>

namespace ferrokin {

// Solves `lines` tridiagonal systems of n unknowns at once by elimination
// without pivoting (the Thomas algorithm): row k of a line reads
// lower[k] x[k-1] + diagonal[k] x[k] + upper[k] x[k+1] = rhs[k], the entries of
// row k of line l at k * row_stride + l * line_stride. The solution replaces
// rhs; upper and rhs are overwritten by the elimination. The implicit heat
// steps give matrices that are diagonally dominant (a capacity plus the
// conductances on the diagonal, minus each conductance beside it), for which
// elimination without pivoting is stable.
inline void solve_tridiagonal(std::size_t n, std::size_t lines, std::size_t row_stride,
                              std::size_t line_stride, const double* lower, const double* diagonal,
                              double* upper, double* rhs) {
  for (std::size_t l = 0; l < lines; ++l) {
    const std::size_t first = l * line_stride;
    const double pivot = diagonal[first];
    upper[first] = upper[first] / pivot;
    rhs[first] = rhs[first] / pivot;
  }
  for (std::size_t k = 1; k < n; ++k) {
    for (std::size_t l = 0; l < lines; ++l) {
      const std::size_t at = k * row_stride + l * line_stride;
      const std::size_t before = at - row_stride;
      const double pivot = diagonal[at] - lower[at] * upper[before];
      upper[at] = upper[at] / pivot;
      rhs[at] = (rhs[at] - lower[at] * rhs[before]) / pivot;
    }
  }
  for (std::size_t k = n - 1; k-- > 0;) {
    for (std::size_t l = 0; l < lines; ++l) {
      const std::size_t at = k * row_stride + l * line_stride;
      rhs[at] = rhs[at] - upper[at] * rhs[at + row_stride];
    }
  }
}

}  // namespace ferrokin
