/*
 * Reads a whole text of measured points, telling a file that cannot be used from single rows that
 * cannot. read_measured() splits the text into records, has read_columns() turn the header into a
 * list of Column values, and lets read_point() walk each later record along that list, so the
 * columns may stand in any order. The helpers return a message on failure and nothing on success;
 * read_measured() adds the line. A bad header ends the reading, while a bad row is noted and the
 * next one tried.
 */
#include "files/measured_file.hpp"

#include <algorithm>
#include <array>

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "files/csv_reader.hpp"
#include "shared/number_reading.hpp"

namespace ferrokin {
namespace {

enum class Column { temperature, time, label };

constexpr std::array<std::pair<std::string_view, Column>, 3> kColumns{{
    {"temperature_C", Column::temperature},
    {"time_s", Column::time},
    {"label", Column::label},
}};

std::string in_quotes(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

// The header's columns in file order, or the reason the file is refused.
std::optional<std::string> read_columns(const CsvRecord& header, std::vector<Column>& columns) {
  // `columns` must come in empty: it is both the result and the record of the columns already met.
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string_view name = column_name(header, i);
    const auto* known = std::find_if(kColumns.begin(), kColumns.end(),
                                     [&](const auto& c) { return c.first == name; });
    if (known == kColumns.end()) {
      return "unknown column " + in_quotes(name) +
             " (the columns are temperature_C, time_s and optionally label)";
    }
    if (std::find(columns.begin(), columns.end(), known->second) != columns.end()) {
      return "column " + in_quotes(name) + " named twice";
    }
    columns.push_back(known->second);
  }
  // `label` may be absent. With both of the others missing, temperature_C is the one reported.
  for (const Column required : {Column::temperature, Column::time}) {
    if (std::find(columns.begin(), columns.end(), required) == columns.end()) {
      return "no column " + in_quotes(required == Column::temperature ? "temperature_C" : "time_s");
    }
  }
  return std::nullopt;
}

// One value of a row, or the reason the row is left out.
std::optional<std::string> read_value(std::string_view name, std::string_view text, double& value) {
  // An empty field has its own message, as a pair of quotes with nothing inside would tell little.
  // `value` is set only on success.
  if (text.empty()) {
    return "no value for " + std::string(name);
  }
  const std::optional<double> number = parse_finite(text);
  if (!number) {
    return std::string(name) + ": " + in_quotes(text) + " is not a number";
  }
  value = *number;
  return std::nullopt;
}

std::optional<std::string> read_point(const std::vector<Column>& columns, const CsvRecord& record,
                                      MeasuredPoint& point) {
  // Equal counts are what allow fields[i] and columns[i] to be read side by side below.
  if (record.fields.size() != columns.size()) {
    return std::to_string(record.fields.size()) + " fields where the header names " +
           std::to_string(columns.size());
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string_view text = trimmed(record.fields[i]);
    std::optional<std::string> fault;
    switch (columns[i]) {
      case Column::temperature:
        fault = read_value("temperature_C", text, point.temperature_C);
        // Both limits are themselves accepted.
        if (!fault &&
            !(point.temperature_C >= kLowestCelsius && point.temperature_C <= kHighestCelsius)) {
          fault = "temperature_C: " + shortest_text(point.temperature_C) + " C lies outside " +
                  shortest_text(kLowestCelsius) + " to " + shortest_text(kHighestCelsius) + " C";
        }
        break;
      case Column::time:
        fault = read_value("time_s", text, point.seconds);
        // A time of exactly 0 is refused along with the negative ones.
        if (!fault && !(point.seconds > 0.0)) {
          fault = "time_s: " + shortest_text(point.seconds) + " s is not above 0";
        }
        break;
      case Column::label:
        point.label = std::string(text);
        break;
    }
    // The first fault in column order is the one told. The point may be half filled by then; the
    // caller drops it.
    if (fault) {
      return fault;
    }
  }
  return std::nullopt;
}

}  // namespace

MeasuredInput read_measured(std::string_view text) {
  MeasuredInput input;
  const CsvText csv = read_csv(text);
  if (csv.records.empty()) {
    input.refused = MeasuredFault{1, csv.unterminated_quote_line != 0
                                         ? "a quoted field is not closed"
                                         : "no header row (the file holds no record)"};
    return input;
  }
  std::vector<Column> columns;
  if (const auto fault = read_columns(csv.records.front(), columns)) {
    input.refused = MeasuredFault{csv.records.front().line, *fault};
    return input;
  }
  // Record 0 is the header. A file with nothing after it gives no points and no faults, and is not
  // refused.
  for (std::size_t r = 1; r < csv.records.size(); ++r) {
    MeasuredPoint point;
    if (const auto fault = read_point(columns, csv.records[r], point)) {
      input.faults.push_back({csv.records[r].line, *fault});
    } else {
      input.points.push_back(std::move(point));
    }
  }
  // An open quote takes the rest of the text, so this fault is the last in file order. The points
  // read before it are kept.
  if (csv.unterminated_quote_line != 0) {
    input.faults.push_back({csv.unterminated_quote_line,
                            "a quoted field is not closed; the rest of the file is not read"});
  }
  return input;
}

}  // namespace ferrokin
