#pragma once

#include "dialogue/console.hpp"
#include "dialogue/heat_treatment_mode.hpp"
#include "records/layout_list.hpp"

namespace ferrokin {

// Heat treatment 2: asks for the bainite fraction of the specimen whose time is
// wanted (0 up to max_fraction) and returns it as a fraction of the austenite.
// Any other heat treatment: 0, nothing asked.
double iso(Console& console, HeatTreatmentMode mode, double max_fraction,
           double austenite_fraction);

// The layouts of the records written here.
LayoutList iso_layouts();

}  // namespace ferrokin
