/*
 * Takes a cooling schedule from the file "cooling" or from the dialogue, turns it into a path of
 * temperatures and times, and reports the transformation along it. gather_schedule builds the
 * schedule and restart_schedule can then move its start; run_cooling_table feeds the path to cool,
 * and the resulting trace supplies both the trace records and the rows of the table. The mode
 * passed along must be the one the schedule was gathered with.
 */
#include "run/cooling_run.hpp"

#include <ferrokin/model/cooling_table.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/units.hpp>

#include "dialogue/aread.hpp"
#include "dialogue/rcool.hpp"
#include "io/input_file.hpp"
#include "records/record_layout.hpp"
#include "shared/no_result_steps.hpp"

namespace ferrokin {
namespace {

// The 31-character message is right-aligned in 33 columns, so it appears after two blanks.
constexpr RecordLayout kMaximumReached = record_layout<"(A33)">;

// The start, the finish and the time of a schedule's path as the report gives them.
void take_ends_from_path(CoolingSchedule& schedule) {
  // The path must hold at least one point, because front() and back() are read without a check.
  schedule.start_temperature = schedule.path.front().temperature_K;
  schedule.finish_temperature = schedule.path.back().temperature_K;
  schedule.cooling_time = schedule.path.back().time;
}

std::vector<ScheduleRow> read_schedule_file(const std::filesystem::path& path) {
  InputFile file(
      path, InputRules{true, "cooling schedule file \"" + path.filename().string() + "\"", "open",
                       "Is a directory"});
  return rcool(file.stream(), kScheduleSubsteps);
}

}  // namespace

CoolingSchedule gather_schedule(Console& console, HeatTreatmentMode mode,
                                const std::filesystem::path& folder) {
  CoolingSchedule schedule;
  if (mode == HeatTreatmentMode::cooling_schedule) {
    schedule.rows = read_schedule_file(folder / "cooling");
    schedule.path = schedule_path(schedule.rows, kScheduleSubsteps);
    take_ends_from_path(schedule);
  } else {
    const LinearCooling linear = aread(console);
    schedule.start_temperature = linear.start_temperature;
    schedule.finish_temperature = linear.finish_temperature;
    schedule.cooling_time = linear.cooling_time;
    schedule.path = linear_cooling(linear.start_temperature, linear.finish_temperature,
                                   linear.cooling_time, kLinearCoolingSteps);
  }
  return schedule;
}

// Replaces only the start and rebuilds the path from what the schedule already holds. In
// cooling_schedule mode that is the rows, which gather_schedule fills in this mode alone, so
// front() needs a schedule gathered the same way; otherwise the finish and cooling time are kept.
void restart_schedule(CoolingSchedule& schedule, HeatTreatmentMode mode, double start_celsius) {
  if (mode == HeatTreatmentMode::cooling_schedule) {
    schedule.rows.front().temperature_C = start_celsius;
    schedule.path = schedule_path(schedule.rows, kScheduleSubsteps);
    take_ends_from_path(schedule);
  } else {
    // The rows take Celsius as given, but the linear path runs in kelvin, hence the offset here.
    schedule.start_temperature = kCelsiusOffset + start_celsius;
    schedule.path = linear_cooling(schedule.start_temperature, schedule.finish_temperature,
                                   schedule.cooling_time, kLinearCoolingSteps);
  }
}

void write_cooling_trace(RecordWriter& console, RecordWriter& trace_file,
                         const CoolingTrace& trace) {
  const RecordValue text = std::string_view("MAXIMUM VOLUME FRACTION REACHED");
  for (std::size_t k = 0; k < static_cast<std::size_t>(trace.step_count); ++k) {
    if (trace.bainite_possible[k] == 0) {
      continue;
    }
    // Skipped steps still count in the number written: if only the third and fifth steps allow
    // bainite, their records end in 3 and 5.
    trace_file.write_free(
        {trace.vmax[k], trace.temperature_K[k], trace.xbar[k], static_cast<std::int32_t>(k + 1)});
    if (trace.maximum_reached[k] != 0) {
      console.write(kMaximumReached, std::span<const RecordValue>(&text, 1));
      trace_file.write(kMaximumReached, std::span<const RecordValue>(&text, 1));
    }
  }
}

void run_cooling_table(ReportChannels channels, RecordWriter& trace_writer, const AlloyDialogue& d,
                       const ModelConstants& constants, const CoolingSchedule& schedule,
                       HeatTreatmentMode mode) {
  const CoolingTrace trace = cool(d.alloy, d.grain_size, d.austenite_fraction, schedule.path,
                                  Search::exact, constants, NoResultSteps::follow);
  write_cooling_trace(channels.console, trace_writer, trace);
  write_cooling_summary(channels, schedule.start_temperature, schedule.finish_temperature,
                        schedule.cooling_time);
  if (mode == HeatTreatmentMode::cooling_schedule) {
    // Counts the rows of the schedule, not the points of the path made from them.
    write_step_count(channels, static_cast<std::int32_t>(schedule.rows.size()));
  }
  write_cooling_header(channels);

  const double finish_C = schedule.finish_temperature - kCelsiusOffset;
  const CoolingTable table = cooling_table(d.thermo, d.austenite_fraction, trace, finish_C);
  for (std::size_t i = 0; i < table.residual_ms_C.size(); ++i) {
    write_cooling_row(channels, trace, i, table.residual_ms_C[i]);
  }
  // Any other ending adds no closing record after the rows.
  if (table.ending == CoolingEnding::retained_austenite) {
    write_retained_austenite(channels, finish_C, table.retained_austenite);
  } else if (table.ending == CoolingEnding::martensite_starts) {
    // back() relies on this ending coming with at least one residual temperature.
    write_martensite_record(channels, table.residual_ms_C.back(), table.martensite.iteration,
                            table.martensite.exponential);
  }
}

LayoutList cooling_run_layouts() {
  return {{"maximum reached", &kMaximumReached}};
}

}  // namespace ferrokin
