#include "files/batch_file.hpp"

#include <algorithm>
#include <array>

#include <ferrokin/csv.hpp>
#include <ferrokin/limits.hpp>
#include <ferrokin/table.hpp>
#include <ferrokin/text.hpp>

#include "files/csv_reader.hpp"

namespace ferrokin {
namespace {

enum class Column { id, content, grain_size, measured_ms, measured_bs };

struct ColumnName {
  std::string_view name;
  Column column;
  const CompositionLimit* limit;  // for contents
  bool required;
};

const std::array<ColumnName, 11>& column_names() {
  static const std::array<ColumnName, 11> names{{
      {"id", Column::id, nullptr, true},
      {"C", Column::content, &kCompositionLimits[0], true},
      {"Si", Column::content, &kCompositionLimits[1], true},
      {"Mn", Column::content, &kCompositionLimits[2], true},
      {"Ni", Column::content, &kCompositionLimits[3], true},
      {"Mo", Column::content, &kCompositionLimits[4], true},
      {"Cr", Column::content, &kCompositionLimits[5], true},
      {"V", Column::content, &kCompositionLimits[6], true},
      {"grain_size", Column::grain_size, nullptr, true},
      {"measured_Ms_C", Column::measured_ms, nullptr, false},
      {"measured_Bs_C", Column::measured_bs, nullptr, false},
  }};
  return names;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The header's columns in file order, or the reason it is refused.
struct Header {
  std::vector<const ColumnName*> columns;
  std::optional<std::string> fault;
};

Header read_header(const CsvRecord& record) {
  Header header;
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    std::string_view name = trimmed(record.fields[i]);
    if (i == 0 && name.substr(0, 3) == "\xEF\xBB\xBF") {
      name = trimmed(name.substr(3));  // the byte-order mark some editors write
    }
    const auto& names = column_names();
    const auto known = std::find_if(names.begin(), names.end(),
                                    [&](const ColumnName& c) { return c.name == name; });
    if (known == names.end()) {
      header.fault = "unknown column " + quoted(name) +
                     " (the columns are id, C, Si, Mn, Ni, Mo, Cr, V, grain_size, and "
                     "optionally measured_Ms_C, measured_Bs_C)";
      return header;
    }
    if (std::find(header.columns.begin(), header.columns.end(), &*known) != header.columns.end()) {
      header.fault = "column " + quoted(name) + " named twice";
      return header;
    }
    header.columns.push_back(&*known);
  }
  for (const ColumnName& c : column_names()) {
    if (c.required &&
        std::find(header.columns.begin(), header.columns.end(), &c) == header.columns.end()) {
      header.fault = "no column " + quoted(c.name);
      return header;
    }
  }
  return header;
}

// One row as a steel, or the reason it is left out.
std::optional<std::string> read_row(const Header& header, const CsvRecord& record,
                                    BatchSteel& steel) {
  if (record.fields.size() != header.columns.size()) {
    return std::to_string(record.fields.size()) + " fields where the header names " +
           std::to_string(header.columns.size());
  }
  for (std::size_t i = 0; i < header.columns.size(); ++i) {
    const ColumnName& c = *header.columns[i];
    const std::string_view text = trimmed(record.fields[i]);
    if (c.column == Column::id) {
      if (text.empty()) {
        return std::string("no id");
      }
      steel.id = std::string(text);
      continue;
    }
    if (text.empty()) {
      if (c.required) {
        return "no value for " + std::string(c.name);
      }
      continue;
    }
    const std::optional<double> value = parse_finite(text);
    if (!value) {
      return std::string(c.name) + ": " + quoted(text) + " is not a number";
    }
    switch (c.column) {
      case Column::content:
        steel.steel.composition.*(c.limit->field) = *value;
        break;
      case Column::grain_size:
        steel.steel.grain_size = *value;
        break;
      case Column::measured_ms:
        steel.measured_ms = value;
        break;
      case Column::measured_bs:
        steel.measured_bs = value;
        break;
      case Column::id:
        break;
    }
  }
  return steel_fault(steel.steel);
}

}  // namespace

BatchInput read_batch(std::string_view text) {
  BatchInput input;
  const CsvText csv = read_csv(text);
  if (csv.records.empty()) {
    input.refused = BatchFault{1, csv.unterminated_quote_line != 0
                                      ? "a quoted field is not closed"
                                      : "no header row (the file holds no record)"};
    return input;
  }
  const CsvRecord& header_record = csv.records.front();
  const Header header = read_header(header_record);
  if (header.fault) {
    input.refused = BatchFault{header_record.line, *header.fault};
    return input;
  }
  for (const ColumnName* c : header.columns) {
    input.has_measured_ms = input.has_measured_ms || c->column == Column::measured_ms;
    input.has_measured_bs = input.has_measured_bs || c->column == Column::measured_bs;
  }
  for (std::size_t r = 1; r < csv.records.size(); ++r) {
    const CsvRecord& record = csv.records[r];
    BatchSteel steel;
    steel.line = record.line;
    if (const auto fault = read_row(header, record, steel)) {
      input.faults.push_back({record.line, *fault});
    } else {
      input.steels.push_back(std::move(steel));
    }
  }
  if (csv.unterminated_quote_line != 0) {
    input.faults.push_back({csv.unterminated_quote_line,
                            "a quoted field is not closed; the rest of the file is not read"});
  }
  return input;
}

void write_batch_csv(std::ostream& out, const BatchInput& input,
                     const std::vector<BatchResult>& results) {
  write_csv(out,
            batch_table(input.steels, results, input.has_measured_ms || input.has_measured_bs));
}

std::optional<std::string> batch_summary(const BatchInput& input,
                                         const std::vector<BatchResult>& results) {
  if (!input.has_measured_ms && !input.has_measured_bs) {
    return std::nullopt;
  }
  return measured_summary(input.steels, results);
}

}  // namespace ferrokin
