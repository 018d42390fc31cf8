#pragma once

#include <filesystem>

#include "common/heat_treatment_mode.hpp"
#include "dialogue/console.hpp"
#include "dialogue/cooling_schedule.hpp"
#include "dialogue/pelmread.hpp"
#include "records/record_writer.hpp"
#include "run/report_records.hpp"
#include "transform/model_constants.hpp"

namespace ferrokin {

// Before the alloy dialogue: heat treatment 3 asks for its one linear step,
// heat treatment 4 reads and expands the schedule file "cooling" in `folder`.
CoolingSchedule gather_schedule(Console& console, HeatTreatmentMode mode,
                                const std::filesystem::path& folder);

// A new start temperature (C) typed at the below-Ms question: heat treatment 3
// starts from it; heat treatment 4 takes it for the file's first row and expands
// the rows again.
void restart_schedule(CoolingSchedule& schedule, HeatTreatmentMode mode, double start_celsius);

// After the model constants: the continuous cooling, its summary, and one row per
// step with the Ms of the residual austenite, ending with the martensite
// estimates where martensite starts, or the retained austenite at the finish.
void run_cooling_table(ReportChannels channels, RecordWriter& trace, const AlloyDialogue& dialogue,
                       const ModelConstants& constants, const CoolingSchedule& schedule,
                       HeatTreatmentMode mode);

}  // namespace ferrokin
