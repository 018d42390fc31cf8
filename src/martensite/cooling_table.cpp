/*
 * Feeds the steps of a cooling trace in order to a TableRows until it reports that the table has
 * ended or the steps run out. The single and the batch call share this loop; the batch also keeps
 * one memo across its traces, so an Ms fitted for one can serve the next.
 */
#include <ferrokin/model/cooling_table.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/units.hpp>

#include "martensite/table_rows.hpp"
#include "transform/residual_ms.hpp"

namespace ferrokin {
namespace {

CoolingTable table_of(const CompositionTerms& thermo, double austenite_fraction,
                      const CoolingTrace& trace, double finish_C, ResidualMsMemo& memo) {
  TableRows rows(thermo, austenite_fraction, finish_C, memo);
  // A negative count is taken as 0; cast directly, -1 would become the largest size_t and the loop
  // would run past the trace.
  const auto steps = static_cast<std::size_t>(trace.step_count > 0 ? trace.step_count : 0);
  for (std::size_t k = 0; k < steps; ++k) {
    if (!rows.row(trace, k)) {
      break;
    }
  }
  return rows.take();
}

}  // namespace

CoolingTable cooling_table(const CompositionTerms& thermo, double austenite_fraction,
                           const CoolingTrace& trace, double finish_C) {
  // Rows of the same bainite within the same window (all those above 500 C
  // before any bainite forms) have the same Ms.
  ResidualMsMemo memo;
  return table_of(thermo, austenite_fraction, trace, finish_C, memo);
}

std::vector<CoolingTable> cooling_tables(const CompositionTerms& thermo, double austenite_fraction,
                                         std::span<const CoolingTrace> traces, double finish_C) {
  ResidualMsMemo memo;
  std::vector<CoolingTable> tables;
  tables.reserve(traces.size());
  for (const CoolingTrace& trace : traces) {
    tables.push_back(table_of(thermo, austenite_fraction, trace, finish_C, memo));
  }
  return tables;
}

}  // namespace ferrokin
