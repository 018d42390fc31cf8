#pragma once

#include <cstddef>

#include <ferrokin/cooling.hpp>
#include <ferrokin/cooling_table.hpp>
#include <ferrokin/thermo.hpp>

#include "transform/residual_ms.hpp"

namespace ferrokin {

// The table of one cooling, row by row as its steps come: Ms from the carbon
// balance of the row's bainite fraction, kept at its floor once reached; the
// table ends at the first row whose Ms lies above its temperature, or at the
// last row.
class TableRows {
 public:
  TableRows(const ThermoResult& thermo, double austenite_fraction, double finish_celsius,
            ResidualMsMemo& memo)
      : thermo_(thermo), a_(austenite_fraction), finish_(finish_celsius), memo_(memo) {}

  // Row k of `trace` (the rows before it given already); false once the
  // table has ended.
  bool row(const CoolingTrace& trace, std::size_t k);

  CoolingTable take() { return std::move(table_); }

 private:
  const ThermoResult& thermo_;
  double a_;
  double finish_;
  ResidualMsMemo& memo_;
  CoolingTable table_;
  double ms_ = 0.0;
  bool calls_ = true;
};

}  // namespace ferrokin
