#include "run/cooling_run.hpp"

#include "dialogue/aread.hpp"
#include "dialogue/rcool.hpp"
#include "run/cooling_table.hpp"
#include "run/input_file.hpp"
#include "transform/cool2.hpp"

namespace ferrokin {
namespace {

constexpr double kCelsiusToKelvin = 273.0;  // K

CoolingSchedule read_schedule_file(const std::filesystem::path& path) {
  InputFile file(path, "cooling schedule file \"" + path.filename().string() + "\"");
  return rcool(file.stream(), kScheduleSubsteps);
}

}  // namespace

CoolingSchedule gather_schedule(Console& console, HeatTreatmentMode mode,
                                const std::filesystem::path& folder) {
  CoolingSchedule schedule;
  if (mode == HeatTreatmentMode::cooling_schedule) {
    schedule = read_schedule_file(folder / "cooling");
  } else {
    const LinearCooling linear = aread(console);
    schedule.start_temperature = linear.start_temperature;
    schedule.finish_temperature = linear.finish_temperature;
    schedule.cooling_time = linear.cooling_time;
    schedule.substeps = kScheduleSubsteps;
  }
  return schedule;
}

void restart_schedule(CoolingSchedule& schedule, HeatTreatmentMode mode, double start_celsius) {
  if (mode == HeatTreatmentMode::cooling_schedule) {
    schedule.rows.front().temperature = start_celsius;
    expand_rows(schedule);
  } else {
    schedule.start_temperature = kCelsiusToKelvin + start_celsius;
  }
}

void run_cooling_table(ReportChannels channels, RecordWriter& trace_writer, const AlloyDialogue& d,
                       const ModelConstants& constants, const CoolingSchedule& schedule,
                       HeatTreatmentMode mode) {
  const CoolingTrace trace = cool2(d.alloy, d.grain_size, constants, d.austenite_fraction, schedule,
                                   mode, {channels.console, trace_writer});
  write_cooling_summary(channels, schedule);
  if (mode == HeatTreatmentMode::cooling_schedule) {
    write_step_count(channels, schedule.row_count());
  }
  write_cooling_header(channels);

  const double finish_celsius = schedule.finish_temperature - kCelsiusToKelvin;
  const CoolingTable table = cooling_table(d.thermo, d.austenite_fraction, trace, finish_celsius);
  for (std::size_t i = 0; i < table.residual_ms.size(); ++i) {
    write_cooling_row(channels, trace, i, table.residual_ms[i]);
  }
  if (table.ending == CoolingEnding::retained_austenite) {
    write_retained_austenite(channels, finish_celsius, table.retained_austenite);
  } else if (table.ending == CoolingEnding::martensite_starts) {
    write_martensite_record(channels, table.residual_ms.back(), table.martensite.iteration,
                            table.martensite.exponential);
  }
}

}  // namespace ferrokin
