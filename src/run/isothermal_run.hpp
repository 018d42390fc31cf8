#pragma once

#include <ferrokin/model/kinetics.hpp>

#include "dialogue/pelmread.hpp"
#include "editions/edition.hpp"
#include "run/report_records.hpp"

namespace ferrokin {

// Heat treatment 1: the carbon record, the table of bainite fraction against time
// for the fractions 0.05, 0.10, ... below vmax with the Ms of the residual
// austenite, then the martensite estimates at 20 C.
void run_isothermal_table(ReportChannels channels, const Edition& edition,
                          const AlloyDialogue& dialogue, const ModelConstants& constants,
                          double vmax);

// Heat treatment 2: the time to reach target_fraction (of the austenite), then
// the martensite estimates at 20 C. A target not below vmax stops silently.
void run_time_to_fraction(ReportChannels channels, const AlloyDialogue& dialogue,
                          const ModelConstants& constants, double vmax, double target_fraction);

}  // namespace ferrokin
