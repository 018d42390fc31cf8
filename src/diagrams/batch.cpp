#include "diagrams/batch.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "diagrams/csv.hpp"
#include "diagrams/number_text.hpp"
#include "diagrams/parallel.hpp"
#include "dialogue/composition_limits.hpp"

namespace ferrokin::diagrams {
namespace {

constexpr double kNoseFraction = 0.01;  // of the attainable bainite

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

struct Comparison {
  std::int64_t count = 0;
  double sum = 0.0;
  double sum_absolute = 0.0;
  double largest_absolute = 0.0;

  void add(double difference) {
    ++count;
    sum += difference;
    sum_absolute += std::fabs(difference);
    largest_absolute = std::max(largest_absolute, std::fabs(difference));
  }

  std::string text(std::string_view what) const {
    std::string line = std::string(what) + ": ";
    if (count == 0) {
      return line + "none compared";
    }
    const double n = static_cast<double>(count);
    return line + std::to_string(count) + " compared, mean difference " + fixed_text(sum / n, 1) +
           " C, mean absolute difference " + fixed_text(sum_absolute / n, 1) +
           " C, largest absolute difference " + fixed_text(largest_absolute, 1) + " C";
  }
};

std::optional<double> bs_value(const BatchResult& result) {
  if (result.bs.kind == BainiteStart::Kind::refined) {
    return result.bs.celsius;
  }
  return std::nullopt;
}

const char* bs_status(const BainiteStart& bs) {
  switch (bs.kind) {
    case BainiteStart::Kind::refined:
      return "refined";
    case BainiteStart::Kind::at_grid_top:
      return "above_grid";
    case BainiteStart::Kind::none:
      break;
  }
  return "none";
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

BatchResult batch_one(const Steel& steel) {
  TttRequest request;
  request.steel = steel;
  request.fractions = {kNoseFraction};
  const TttDiagram diagram = ttt(request);
  BatchResult result;
  result.ms_celsius = diagram.ms_celsius;
  result.bs = diagram.bs;
  result.nose = diagram.nose;
  if (diagram.nose) {
    const ThermoResult& at_nose = diagram.rows[diagram.nose->row].thermo;
    result.nose_xto = at_nose.xto;
    result.nose_xto400 = at_nose.xto400;
  }
  return result;
}

std::vector<BatchResult> batch(const std::vector<BatchSteel>& steels, std::int32_t threads) {
  std::vector<BatchResult> results(steels.size());
  for_each_index(steels.size(), threads,
                 [&](std::size_t i) { results[i] = batch_one(steels[i].steel); });
  return results;
}

void write_batch_csv(std::ostream& out, const BatchInput& input,
                     const std::vector<BatchResult>& results) {
  const bool measured = input.has_measured_ms || input.has_measured_bs;
  CsvWriter csv(out);
  for (const char* name :
       {"id", "Ms_C", "Bs_C", "Bs_status", "nose_C", "nose_t_0.01_s", "nose_xto", "nose_xto400"}) {
    csv.field(name);
  }
  if (measured) {
    for (const char* name :
         {"measured_Ms_C", "Ms_difference_C", "measured_Bs_C", "Bs_difference_C"}) {
      csv.field(name);
    }
  }
  csv.end_record();
  auto optional_number = [&](const std::optional<double>& value) {
    if (value) {
      csv.number(*value);
    } else {
      csv.empty();
    }
  };
  for (std::size_t i = 0; i < input.steels.size(); ++i) {
    const BatchSteel& steel = input.steels[i];
    const BatchResult& result = results[i];
    csv.field(steel.id);
    csv.number(result.ms_celsius);
    optional_number(bs_value(result));
    csv.field(bs_status(result.bs));
    if (result.nose) {
      csv.number(result.nose->celsius);
      csv.number(result.nose->time);
      csv.number(result.nose_xto);
      csv.number(result.nose_xto400);
    } else {
      for (int k = 0; k < 4; ++k) {
        csv.empty();
      }
    }
    if (measured) {
      optional_number(steel.measured_ms);
      optional_number(steel.measured_ms
                          ? std::optional<double>(result.ms_celsius - *steel.measured_ms)
                          : std::nullopt);
      const std::optional<double> bs = bs_value(result);
      optional_number(steel.measured_bs);
      optional_number(steel.measured_bs && bs ? std::optional<double>(*bs - *steel.measured_bs)
                                              : std::nullopt);
    }
    csv.end_record();
  }
}

std::optional<std::string> batch_summary(const BatchInput& input,
                                         const std::vector<BatchResult>& results) {
  if (!input.has_measured_ms && !input.has_measured_bs) {
    return std::nullopt;
  }
  Comparison ms;
  Comparison bs;
  for (std::size_t i = 0; i < input.steels.size(); ++i) {
    const BatchSteel& steel = input.steels[i];
    if (steel.measured_ms) {
      ms.add(results[i].ms_celsius - *steel.measured_ms);
    }
    const std::optional<double> computed_bs = bs_value(results[i]);
    if (steel.measured_bs && computed_bs) {
      bs.add(*computed_bs - *steel.measured_bs);
    }
  }
  return ms.text("Ms") + "; " + bs.text("Bs");
}

}  // namespace ferrokin::diagrams
