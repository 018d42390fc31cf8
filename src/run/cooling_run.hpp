#pragma once

#include <filesystem>
#include <vector>

#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/kinetics.hpp>

#include "dialogue/console.hpp"
#include "dialogue/heat_treatment_mode.hpp"
#include "dialogue/pelmread.hpp"
#include "records/record_writer.hpp"
#include "run/report_records.hpp"

namespace ferrokin {

// The temperature path of heat treatment 3 or 4 as the report shows it.
struct CoolingSchedule {
  double start_temperature = 0.0;   // K
  double finish_temperature = 0.0;  // K
  double cooling_time = 0.0;        // s
  std::vector<ScheduleRow> rows;    // heat treatment 4: the file's complete rows
  CoolingPath path;                 // the steps the cooling takes
};

// Steps of the one linear cooling of heat treatment 3, both ends counted.
inline constexpr std::int32_t kLinearCoolingSteps = 21;

// Before the alloy dialogue: heat treatment 3 asks for its one linear step,
// heat treatment 4 reads and expands the schedule file "cooling" in `folder`.
CoolingSchedule gather_schedule(Console& console, HeatTreatmentMode mode,
                                const std::filesystem::path& folder);

// A new start temperature (C) typed at the below-Ms question: heat treatment 3
// starts from it; heat treatment 4 takes it for the file's first row and expands
// the rows again.
void restart_schedule(CoolingSchedule& schedule, HeatTreatmentMode mode, double start_celsius);

// Writes what the continuous cooling reports as it goes: for every step at which
// bainite can form, the trace record (vmax, temperature K, xbar, step number)
// to the trace file, and where the maximum was reached the maximum-reached
// record to the console and then to the trace file.
void write_cooling_trace(RecordWriter& console, RecordWriter& trace_file,
                         const CoolingTrace& trace);

// After the model constants: the continuous cooling, its summary, and one row per
// step with the Ms of the residual austenite, ending with the martensite
// estimates where martensite starts, or the retained austenite at the finish.
void run_cooling_table(ReportChannels channels, RecordWriter& trace, const AlloyDialogue& dialogue,
                       const ModelConstants& constants, const CoolingSchedule& schedule,
                       HeatTreatmentMode mode);

// The layouts of the records written here.
LayoutList cooling_run_layouts();

}  // namespace ferrokin
