#pragma once

#include <ferrokin/diagrams/ttt.hpp>

namespace ferrokin {

// Which rows of a TTT diagram get the whole of their thermodynamics.
enum class RowThermo {
  every_row,  // the diagram's table prints XBAR, XTO, XTO400 and the driving force of each row
  // Rows where bainite does not form keep only what the T0' test needs
  // (t0_prime_at: xto and dg_max 0); every other value of the diagram, the
  // rows' bainite, vmax, times and status among them, is the same.
  where_bainite_forms,
};

// The TTT diagram with the rows' thermodynamics as `row_thermo` says.
TttDiagram ttt(const TttRequest& request, RowThermo row_thermo);

}  // namespace ferrokin
