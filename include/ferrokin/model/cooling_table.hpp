#pragma once

#include <span>
#include <vector>

#include "ferrokin/export.hpp"
#include "ferrokin/model/cooling.hpp"
#include "ferrokin/model/martensite.hpp"
#include "ferrokin/model/thermo.hpp"
#include "ferrokin/model/value_status.hpp"

namespace ferrokin {

enum class CoolingEnding {
  rows_exhausted,      // the last row passed neither test
  martensite_starts,   // a row's Ms lies above its temperature
  retained_austenite,  // the last row's Ms lies below the finish temperature
  // The row whose Ms would start martensite has an Ms that is no result: the
  // table cannot tell what the austenite becomes (the CCT diagram's runs;
  // cooling_table itself ends such a row as the dialogue programs' coolings
  // do, with martensite_starts).
  ms_no_result,
};

// The table printed after a continuous cooling: the Ms of the residual austenite
// of each row written, and how the table ends.
struct CoolingTable {
  std::vector<double> residual_ms_C;            // C, one per row written, in step order
  std::vector<ValueStatus> residual_ms_status;  // how each row's Ms stands (MsResult::status)
  CoolingEnding ending = CoolingEnding::rows_exhausted;
  MartensiteEstimates martensite;   // martensite_starts: at the finish temperature
  double retained_austenite = 0.0;  // retained_austenite: fraction of the specimen
};

// Row by row: Ms from the carbon balance of the row's bainite fraction (kept
// at its floor once reached), with the composition terms of `thermo`; the
// table ends at the first row whose Ms lies above its temperature, or at the
// last row. finish_C is the finish temperature of the cooling, C.
FERROKIN_API CoolingTable cooling_table(const CompositionTerms& thermo, double austenite_fraction,
                                        const CoolingTrace& trace, double finish_C);

// cooling_table of each trace, with the same bits; an Ms that the rows of one
// trace or of several need for austenite of the same carbon within the same
// window is worked out once.
FERROKIN_API std::vector<CoolingTable> cooling_tables(const CompositionTerms& thermo,
                                                      double austenite_fraction,
                                                      std::span<const CoolingTrace> traces,
                                                      double finish_C);

// A cooling followed as far as its table goes, and the table.
struct CooledTable {
  CoolingTrace trace;
  CoolingTable table;
};

// Each path followed as cool_all follows it and its table made as
// cooling_table makes it, with the same bits where they are kept, but with
// only the work that decides where and how each table ends. A path stops at
// the row where its table ends (its later points hold their time and
// temperature, nothing formed). A row before the last whose Ms is shown to
// lie below the row's temperature and above -273 C, by the fits' free
// energies at two carbons on either side of the row's, gets no fit of its
// own and holds not-a-number; the last row holds its Ms. Every path must start
// and finish where the first does (Error invalid_argument otherwise): `thermo`
// is the evaluation of their start, finish_C their finish (C). The work of each temperature
// is done once, on up to `threads` threads (0: one per core), and the paths are spread over them;
// the result does not depend on the thread count.
FERROKIN_API std::vector<CooledTable> cool_to_table_ends(
    const AlloyComposition& composition, double grain_size, double austenite_fraction,
    std::span<const CoolingPath> paths, const CompositionTerms& thermo, double finish_C,
    Search search, std::int32_t threads);

}  // namespace ferrokin
