/*
 * Reads the cooling schedule file row by row until it ends or the row limit is reached, and
 * returns the rows only if their expansion fits the point capacity. Every refusal goes through
 * refuse, which throws, so a caller never receives an empty list or the rows read before a bad
 * one.
 */
#include "dialogue/rcool.hpp"

#include <string>

#include <ferrokin/model/error.hpp>

#include "dialogue/free_form_reader.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin {
namespace {

[[noreturn]] void refuse(ErrorKind kind, const std::string& why) {
  throw Error(kind, "rcool", "cooling schedule file \"cooling\": " + why);
}

}  // namespace

std::vector<ScheduleRow> rcool(std::istream& file, std::int32_t substeps) {
  std::vector<ScheduleRow> rows;
  FreeFormReader reader(file);
  while (static_cast<std::int32_t>(rows.size()) < kScheduleFileRowLimit) {
    double row[2] = {0.0, 0.0};
    const ReadOutcome outcome = reader.read_reals(row);
    // Tested before the outcome, because a failed read could otherwise pass for the end of the
    // file and cut the schedule short.
    if (file.bad()) {
      refuse(program_error::file_error, "cannot be read");
    }
    const std::string where = "row " + std::to_string(rows.size() + 1);
    if (outcome.status == ReadStatus::end_of_input) {
      break;  // a row left half-written at the end is dropped
    }
    if (outcome.status == ReadStatus::input_error) {
      refuse(program_error::input_error, where + " holds a value that is not a number");
    }
    if (outcome.status == ReadStatus::null) {
      refuse(program_error::input_error, where + " lacks a value (time and temperature needed)");
    }
    rows.push_back({row[0], row[1]});
  }
  if (rows.empty()) {
    refuse(program_error::bad_request, "holds no complete row of time and temperature");
  }
  const auto row_count = static_cast<std::int32_t>(rows.size());
  const std::int64_t points = schedule_point_count(row_count, substeps);
  // The row limit in the message is worked back from the capacity: with 20 substeps it is (1000 -
  // 1) / 20 + 1 = 50 rows. The division needs substeps other than zero.
  if (points > kSchedulePointCapacity) {
    refuse(program_error::bad_request,
           std::to_string(row_count) + " rows need " + std::to_string(points) +
               " points; at most " + std::to_string(kSchedulePointCapacity) + " points (" +
               std::to_string((kSchedulePointCapacity - 1) / substeps + 1) + " rows) fit");
  }
  return rows;
}

}  // namespace ferrokin
