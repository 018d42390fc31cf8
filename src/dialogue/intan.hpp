#pragma once

#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/intercritical.hpp>

#include "dialogue/console.hpp"
#include "records/layout_list.hpp"

namespace ferrokin {

// Asks whether the steel was intercritically annealed and, if so, for the ferrite
// fraction and the anneal temperature; the austenite carbon follows from the
// carbon balance with the ferrite's own carbon. A ferrite fraction of 1 leaves
// no austenite and ends the run.
IntercriticalAnneal intan(Console& console, const AlloyComposition& alloy);

// The layouts of the records written here.
LayoutList intan_layouts();

}  // namespace ferrokin
