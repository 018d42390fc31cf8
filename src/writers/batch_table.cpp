#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "shared/measured_summary.hpp"

namespace ferrokin {
namespace {

void count_difference(MeasuredSummary::Differences& differences, double difference) {
  ++differences.count;
  differences.sum += difference;
  differences.sum_absolute += std::fabs(difference);
  differences.largest_absolute = std::max(differences.largest_absolute, std::fabs(difference));
}

std::string differences_text(const MeasuredSummary::Differences& differences,
                             std::string_view what) {
  std::string line = std::string(what) + ": ";
  if (differences.count == 0) {
    return line + "none compared";
  }
  const double n = static_cast<double>(differences.count);
  return line + std::to_string(differences.count) + " compared, mean difference " +
         fixed_text(differences.sum / n, 1) + " C, mean absolute difference " +
         fixed_text(differences.sum_absolute / n, 1) + " C, largest absolute difference " +
         fixed_text(differences.largest_absolute, 1) + " C";
}

std::optional<double> bs_value(const BatchResult& result) {
  if (result.bs.kind == BainiteStart::Kind::refined) {
    return result.bs.celsius;
  }
  return std::nullopt;
}

// Ms where it is a result.
std::optional<double> ms_value(const BatchResult& result) {
  if (is_result(result.ms_status)) {
    return result.ms_celsius;
  }
  return std::nullopt;
}

Table::Cell optional_cell(const std::optional<double>& value) {
  return value ? Table::Cell(*value) : Table::Cell();
}

void add_batch_product_columns(Table& table, const BatchOptions& options) {
  table.columns.emplace_back("Ae3_C");
  table.columns.emplace_back("Ae1_C");
  for (const ProductCriterion criterion : kProductCriteria) {
    const std::string name = std::string("critical_") + product_criterion_name(criterion);
    for (const char* what : {"_kind", "_time_s", "_rate_K_per_s", "_t8_5_s"}) {
      table.columns.push_back(name + what);
    }
  }
  for (const double t : options.hardness_times) {
    table.columns.push_back("HV_" + shortest_text(t) + "_s");
    table.columns.push_back("HRC_" + shortest_text(t) + "_s");
  }
}

void add_batch_product_cells(std::vector<Table::Cell>& row, const BatchResult& result,
                             const BatchOptions& options) {
  if (!result.products) {
    row.resize(row.size() + 2 + 4 * std::size(kProductCriteria) +
               2 * options.hardness_times.size());
    return;
  }
  const BatchProducts& p = *result.products;
  row.emplace_back(p.critical.ae3_C);
  row.emplace_back(p.critical.ae1_C);
  for (const ProductCritical& c : p.criticals) {
    row.emplace_back(std::string(product_critical_kind_name(c.kind)));
    row.emplace_back(c.cooling_time);
    row.emplace_back(c.cooling_rate);
    row.push_back(optional_cell(c.t8_5));
  }
  for (const Hardness& h : p.hardness) {
    const bool computed = h.status == HardnessStatus::computed;
    row.push_back(computed ? Table::Cell(h.hv) : Table::Cell());
    row.push_back(computed && std::isfinite(h.hrc) ? Table::Cell(h.hrc) : Table::Cell());
  }
}

}  // namespace

std::string_view bs_status_name(const BainiteStart& bs) {
  switch (bs.kind) {
    case BainiteStart::Kind::refined:
      return "refined";
    case BainiteStart::Kind::at_range_top:
      return "above_range";
    case BainiteStart::Kind::no_result:
      return value_status_name(bs.no_result);
    case BainiteStart::Kind::none:
      break;
  }
  return "none";
}

Table batch_table(const std::vector<BatchSteel>& steels, const std::vector<BatchResult>& results,
                  bool measured, const BatchOptions& options) {
  Table table;
  table.columns = {"id",     "Ms_C",          "Ms_status", "Bs_C",       "Bs_status",
                   "nose_C", "nose_t_0.01_s", "nose_xto",  "nose_xto400"};
  if (measured) {
    for (const char* name :
         {"measured_Ms_C", "Ms_difference_C", "measured_Bs_C", "Bs_difference_C"}) {
      table.columns.emplace_back(name);
    }
  }
  table.columns.emplace_back("status");
  const bool products = options.phases == Phases::all;
  if (products) {
    add_batch_product_columns(table, options);
  }
  table.rows.reserve(steels.size());
  for (std::size_t i = 0; i < steels.size(); ++i) {
    const BatchSteel& steel = steels[i];
    const BatchResult& result = results[i];
    std::vector<Table::Cell> row;
    row.reserve(table.columns.size());
    row.emplace_back(steel.id);
    const std::optional<double> ms = ms_value(result);
    row.push_back(optional_cell(ms));
    row.emplace_back(std::string(value_status_name(result.ms_status)));
    row.push_back(optional_cell(bs_value(result)));
    row.emplace_back(std::string(bs_status_name(result.bs)));
    if (result.nose) {
      row.emplace_back(result.nose->celsius);
      row.emplace_back(result.nose->time);
      row.emplace_back(result.nose_xto);
      row.emplace_back(result.nose_xto400);
    } else {
      row.resize(row.size() + 4);
    }
    if (measured) {
      row.push_back(optional_cell(steel.measured_ms));
      row.push_back(optional_cell(steel.measured_ms && ms
                                      ? std::optional<double>(*ms - *steel.measured_ms)
                                      : std::nullopt));
      const std::optional<double> bs = bs_value(result);
      row.push_back(optional_cell(steel.measured_bs));
      row.push_back(optional_cell(steel.measured_bs && bs
                                      ? std::optional<double>(*bs - *steel.measured_bs)
                                      : std::nullopt));
    }
    row.emplace_back(std::string(result.status));
    if (products) {
      add_batch_product_cells(row, result, options);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

void MeasuredSummary::add(const std::vector<BatchSteel>& steels,
                          const std::vector<BatchResult>& results) {
  for (std::size_t i = 0; i < steels.size(); ++i) {
    const BatchSteel& steel = steels[i];
    const std::optional<double> computed_ms = ms_value(results[i]);
    if (steel.measured_ms && computed_ms) {
      count_difference(ms_, *computed_ms - *steel.measured_ms);
    }
    const std::optional<double> computed_bs = bs_value(results[i]);
    if (steel.measured_bs && computed_bs) {
      count_difference(bs_, *computed_bs - *steel.measured_bs);
    }
  }
}

std::string MeasuredSummary::text() const {
  return differences_text(ms_, "Ms") + "; " + differences_text(bs_, "Bs");
}

std::string measured_summary(const std::vector<BatchSteel>& steels,
                             const std::vector<BatchResult>& results) {
  MeasuredSummary summary;
  summary.add(steels, results);
  return summary.text();
}

}  // namespace ferrokin
