#include <ferrokin/cooling_table.hpp>
#include <ferrokin/martensite_start.hpp>
#include <ferrokin/units.hpp>

#include "transform/residual_ms.hpp"

namespace ferrokin {
namespace {

CoolingTable table_of(const ThermoResult& thermo, double austenite_fraction,
                      const CoolingTrace& trace, double finish_celsius, ResidualMsMemo& memo) {
  CoolingTable table;
  const auto steps = static_cast<std::size_t>(trace.step_count > 0 ? trace.step_count : 0);
  table.residual_ms.reserve(steps);
  table.residual_ms_status.reserve(steps);
  double ms = 0.0;
  ValueStatus status = ValueStatus::result;
  for (std::size_t i = 0; i < steps; ++i) {
    const double ctemp = trace.ctemp[i];
    const double v = trace.fraction[i];
    // Once the search has floored Ms, the richer austenite of later rows keeps
    // it. The row's temperature is its Celsius value taken back to kelvin.
    if (i == 0 || ms > kAbsoluteZeroCelsius) {
      const MsResult row = residual_ms(thermo, austenite_fraction, v, ctemp + kCelsiusOffset,
                                       cooling_ms_window(ctemp), memo);
      ms = row.ms;
      status = row.status;
    }
    table.residual_ms.push_back(ms);
    table.residual_ms_status.push_back(status);
    if (i + 1 == steps && finish_celsius > ms) {
      table.ending = CoolingEnding::retained_austenite;
      table.retained_austenite = austenite_fraction - v;
      break;
    }
    if (ms > ctemp) {
      table.ending = CoolingEnding::martensite_starts;
      table.martensite = estimate_martensite(ms, finish_celsius, austenite_fraction - v);
      break;
    }
  }
  return table;
}

}  // namespace

CoolingTable cooling_table(const ThermoResult& thermo, double austenite_fraction,
                           const CoolingTrace& trace, double finish_celsius) {
  // Rows of the same bainite within the same window (all those above 500 C
  // before any bainite forms) have the same Ms.
  ResidualMsMemo memo;
  return table_of(thermo, austenite_fraction, trace, finish_celsius, memo);
}

std::vector<CoolingTable> cooling_tables(const ThermoResult& thermo, double austenite_fraction,
                                         std::span<const CoolingTrace> traces,
                                         double finish_celsius) {
  ResidualMsMemo memo;
  std::vector<CoolingTable> tables;
  tables.reserve(traces.size());
  for (const CoolingTrace& trace : traces) {
    tables.push_back(table_of(thermo, austenite_fraction, trace, finish_celsius, memo));
  }
  return tables;
}

}  // namespace ferrokin
