#pragma once

#include "common/layout_list.hpp"
#include "dialogue/console.hpp"
#include "thermo/alloy_composition.hpp"

namespace ferrokin {

struct IntercriticalResult {
  double austenite_fraction = 1.0;  // share of the specimen that is austenite
  double enriched_carbon = 0.0;     // carbon of that austenite, wt%
};

// Asks whether the steel was intercritically annealed and, if so, for the ferrite
// fraction and the anneal temperature; the austenite carbon follows from the
// carbon balance with the ferrite's own carbon. A ferrite fraction of 1 leaves
// no austenite and ends the run.
IntercriticalResult intan(Console& console, const AlloyComposition& alloy);

// The layouts of the records written here.
LayoutList intan_layouts();

}  // namespace ferrokin
