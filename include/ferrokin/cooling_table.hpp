#pragma once

#include <span>
#include <vector>

#include "ferrokin/cooling.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/martensite.hpp"
#include "ferrokin/thermo.hpp"
#include "ferrokin/value_status.hpp"

namespace ferrokin {

enum class CoolingEnding {
  rows_exhausted,      // the last row passed neither test
  martensite_starts,   // a row's Ms lies above its temperature
  retained_austenite,  // the last row's Ms lies below the finish temperature
  // The row whose Ms would start martensite has an Ms that is no result: the
  // table cannot tell what the austenite becomes (the CCT diagram's runs;
  // cooling_table itself ends such a row as heat treatments 3 and 4 do, with
  // martensite_starts).
  ms_no_result,
};

// The table printed after a continuous cooling: the Ms of the residual austenite
// of each row written, and how the table ends.
struct CoolingTable {
  std::vector<double> residual_ms;              // C, one per row written, in step order
  std::vector<ValueStatus> residual_ms_status;  // how each row's Ms stands (MsResult::status)
  CoolingEnding ending = CoolingEnding::rows_exhausted;
  MartensiteEstimates martensite;   // martensite_starts: at the finish temperature
  double retained_austenite = 0.0;  // retained_austenite: fraction of the specimen
};

// Row by row: Ms from the carbon balance of the row's bainite fraction (kept
// at its floor once reached), with the composition terms of `thermo`; the
// table ends at the first row whose Ms lies above its temperature, or at the
// last row. finish_celsius is the finish temperature of the cooling, C.
FERROKIN_API CoolingTable cooling_table(const ThermoResult& thermo, double austenite_fraction,
                                        const CoolingTrace& trace, double finish_celsius);

// cooling_table of each trace, with the same bits; an Ms that the rows of one
// trace or of several need for austenite of the same carbon within the same
// window is worked out once.
FERROKIN_API std::vector<CoolingTable> cooling_tables(const ThermoResult& thermo,
                                                      double austenite_fraction,
                                                      std::span<const CoolingTrace> traces,
                                                      double finish_celsius);

}  // namespace ferrokin
