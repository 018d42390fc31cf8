#include "dialogue/rcool.hpp"

#include <string>

#include "common/run_error.hpp"
#include "dialogue/free_form_reader.hpp"

namespace ferrokin {
namespace {

[[noreturn]] void refuse(RunErrorKind kind, const std::string& why) {
  throw RunError(kind, "cooling schedule file \"cooling\": " + why);
}

}  // namespace

CoolingSchedule rcool(std::istream& file, std::int32_t substeps) {
  CoolingSchedule schedule;
  schedule.substeps = substeps;
  FreeFormReader reader(file);
  while (schedule.row_count() < kScheduleFileRowLimit) {
    double row[2] = {0.0, 0.0};
    const ReadOutcome outcome = reader.read_reals(row);
    if (file.bad()) {
      refuse(RunErrorKind::file_error, "cannot be read");
    }
    const std::string where = "row " + std::to_string(schedule.row_count() + 1);
    if (outcome.status == ReadStatus::end_of_input) {
      break;  // a row left half-written at the end is dropped
    }
    if (outcome.status == ReadStatus::input_error) {
      refuse(RunErrorKind::input_error, where + " holds a value that is not a number");
    }
    if (outcome.status == ReadStatus::null) {
      refuse(RunErrorKind::input_error, where + " lacks a value (time and temperature needed)");
    }
    schedule.rows.push_back({row[0], row[1]});
  }
  if (schedule.rows.empty()) {
    refuse(RunErrorKind::bad_request, "holds no complete row of time and temperature");
  }
  if (expanded_point_count(schedule.row_count(), substeps) > kSchedulePointCapacity) {
    refuse(RunErrorKind::bad_request,
           std::to_string(schedule.row_count()) + " rows need " +
               std::to_string(expanded_point_count(schedule.row_count(), substeps)) +
               " points; at most " + std::to_string(kSchedulePointCapacity) + " points (" +
               std::to_string((kSchedulePointCapacity - 1) / substeps + 1) + " rows) fit");
  }
  expand_rows(schedule);
  return schedule;
}

}  // namespace ferrokin
