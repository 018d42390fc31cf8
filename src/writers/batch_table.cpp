/*
 * Turns a batch of steels and their results into one output table, and sums up how far the
 * computed Ms and Bs lie from the measured ones. The column names come from the summary record of
 * a default result and the cells from the record of each real result, so both must hold the same
 * items in the same order. Table and summary alike take the computed temperatures through ms_value
 * and bs_value, so a difference exists only where both a measurement and a usable result do.
 * Steels and results are parallel lists: result i belongs to steel i.
 */
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "shared/measured_summary.hpp"

namespace ferrokin {
namespace {

// Keeps running totals, not means, so several calls of MeasuredSummary::add can feed one summary.
// Differences of -4 and 6 C give sum 2, sum_absolute 10 and largest_absolute 6, which read as mean
// 1.0 and mean absolute 5.0.
void count_difference(MeasuredSummary::Differences& differences, double difference) {
  ++differences.count;
  differences.sum += difference;
  differences.sum_absolute += std::fabs(difference);
  differences.largest_absolute = std::max(differences.largest_absolute, std::fabs(difference));
}

std::string differences_text(const MeasuredSummary::Differences& differences,
                             std::string_view what) {
  std::string line = std::string(what) + ": ";
  // Returns before the means are formed, which would divide by zero here.
  if (differences.count == 0) {
    return line + "none compared";
  }
  const double n = static_cast<double>(differences.count);
  return line + std::to_string(differences.count) + " compared, mean difference " +
         fixed_text(differences.sum / n, 1) + " C, mean absolute difference " +
         fixed_text(differences.sum_absolute / n, 1) + " C, largest absolute difference " +
         fixed_text(differences.largest_absolute, 1) + " C";
}

// Only a refined Bs can be compared with a measurement. The other kinds give a limit of the search
// or no temperature at all, and a difference from that would distort the means.
std::optional<double> bs_value(const BatchResult& result) {
  if (result.bs.kind == BainiteStart::Kind::refined) {
    return result.bs.temperature_C;
  }
  return std::nullopt;
}

// Ms where it is a result.
std::optional<double> ms_value(const BatchResult& result) {
  if (is_result(result.ms_status)) {
    return result.ms_C;
  }
  return std::nullopt;
}

Table::Cell optional_cell(const std::optional<double>& value) {
  return value ? Table::Cell(*value) : Table::Cell();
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
  // The summary of a steel with, before its status, what was measured.
  const BatchResult none;
  // Only the names of this record are used; its values belong to an empty result and are dropped.
  const std::vector<SummaryItem> names = batch_summary_record(none, options);
  Table table;
  table.columns.emplace_back("id");
  for (const SummaryItem& item : names) {
    // The row loop below repeats this test, so the four measured columns and their cells land at
    // the same place, just before the status.
    if (measured && item.name == "status") {
      for (const char* name :
           {"measured_Ms_C", "Ms_difference_C", "measured_Bs_C", "Bs_difference_C"}) {
        table.columns.emplace_back(name);
      }
    }
    table.columns.push_back(item.name);
  }
  table.rows.reserve(steels.size());
  // The loop runs over the steels and indexes the results, so there must be at least as many
  // results as steels.
  for (std::size_t i = 0; i < steels.size(); ++i) {
    const BatchSteel& steel = steels[i];
    const BatchResult& result = results[i];
    std::vector<Table::Cell> row;
    row.reserve(table.columns.size());
    row.emplace_back(steel.id);
    // Taken by non-const reference so that the value can be moved out of the temporary record.
    for (SummaryItem& item : batch_summary_record(result, options)) {
      if (measured && item.name == "status") {
        const std::optional<double> ms = ms_value(result);
        const std::optional<double> bs = bs_value(result);
        row.push_back(optional_cell(steel.measured_ms_C));
        // Computed minus measured, so a positive difference means that the computed temperature is
        // too high. Where either is absent the cell stays empty but still takes its column.
        row.push_back(optional_cell(steel.measured_ms_C && ms
                                        ? std::optional<double>(*ms - *steel.measured_ms_C)
                                        : std::nullopt));
        row.push_back(optional_cell(steel.measured_bs_C));
        row.push_back(optional_cell(steel.measured_bs_C && bs
                                        ? std::optional<double>(*bs - *steel.measured_bs_C)
                                        : std::nullopt));
      }
      row.push_back(std::move(item.value));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

void MeasuredSummary::add(const std::vector<BatchSteel>& steels,
                          const std::vector<BatchResult>& results) {
  // Ms and Bs are counted apart, so a steel with only one of them measured still adds to that one.
  for (std::size_t i = 0; i < steels.size(); ++i) {
    const BatchSteel& steel = steels[i];
    const std::optional<double> computed_ms = ms_value(results[i]);
    if (steel.measured_ms_C && computed_ms) {
      count_difference(ms_, *computed_ms - *steel.measured_ms_C);
    }
    const std::optional<double> computed_bs = bs_value(results[i]);
    if (steel.measured_bs_C && computed_bs) {
      count_difference(bs_, *computed_bs - *steel.measured_bs_C);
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
