#include <ferrokin/limits.hpp>
#include <ferrokin/table.hpp>
#include <ferrokin/text.hpp>
#include <ferrokin/version.hpp>

#include <algorithm>
#include <cmath>

namespace ferrokin {

std::vector<std::string> history_columns() {
  return {"history",
          "time_s",
          "temperature_C",
          "bainite_fraction",
          "vmax",
          "residual_Ms_C",
          "martensite_fraction",
          "retained_austenite",
          "status",
          "martensite_iteration",
          "retained_iteration",
          "residual_Ms_status"};
}

std::vector<Table::Cell> history_cells(std::string_view history, const HistoryRow& row) {
  // A row without a result for its step's thermodynamics is named by the reason.
  const std::string_view status = row.status == HistoryStatus::no_result
                                      ? value_status_name(row.step_status)
                                      : status_name(row.status);
  return {std::string(history), row.time, row.celsius, row.bainite_fraction, row.vmax,
          // The Ms of the austenite left where it is a result; the last
          // column says how it stands.
          is_result(row.ms_status) ? Table::Cell(row.ms) : Table::Cell(), row.martensite,
          row.retained_austenite, std::string(status), row.martensite_iteration,
          row.retained_iteration, std::string(value_status_name(row.ms_status))};
}

}  // namespace ferrokin

namespace ferrokin {
namespace {

struct Uncertainty {
  double bainite = 0.0;
  double martensite = 0.0;
  double retained = 0.0;

  double largest() const { return std::max({bainite, martensite, retained}); }
};

Uncertainty uncertainty(const HistoryOutcome& o) {
  return {std::fabs(o.last_halved.bainite_fraction - o.last.bainite_fraction),
          std::fabs(o.last_halved.martensite - o.last.martensite),
          std::fabs(o.last_halved.retained_austenite - o.last.retained_austenite)};
}

std::string stepping_text(const HistoryOptions& options) {
  const std::string search =
      options.search == Search::converged ? "converged searches" : "exact searches";
  if (options.substeps > 0) {
    return std::to_string(options.substeps) + (options.substeps == 1 ? " step" : " steps") +
           " to each interval, " + search;
  }
  return "steps of at most " + shortest_text(options.max_step) + " K, " + search;
}

// "B 0.2346, M 0.6012, RA 0.1642" below Ms, "B 0.2346, austenite 0.7654 above
// Ms" above it.
std::string end_text(const HistoryRow& end) {
  std::string text = "B " + significant_text(end.bainite_fraction, 4);
  if (end.status == HistoryStatus::martensite) {
    return text + ", M " + significant_text(end.martensite, 4) + ", RA " +
           significant_text(end.retained_austenite, 4);
  }
  return text + ", austenite " + significant_text(end.retained_austenite, 4) + " above Ms";
}

// "0.1 to 0.3" over every history, or the one value where they agree.
template <typename Value>
std::string span_text(const std::vector<HistoryOutcome>& outcomes, Value value) {
  double low = value(outcomes.front());
  double high = low;
  for (const HistoryOutcome& o : outcomes) {
    low = std::min(low, value(o));
    high = std::max(high, value(o));
  }
  const std::string a = significant_text(low, 4);
  const std::string b = significant_text(high, 4);
  return a == b ? a : a + " to " + b;
}

}  // namespace

Table history_summary_table(const Steel& steel, const HistoryOptions& options,
                            const std::vector<HistoryOutcome>& outcomes) {
  Table table;
  table.columns = {"history",
                   "rows",
                   "steps",
                   "time_s",
                   "temperature_C",
                   "bainite_fraction",
                   "martensite_fraction",
                   "retained_austenite",
                   "martensite_iteration",
                   "retained_iteration",
                   "status",
                   "bainite_uncertainty",
                   "martensite_uncertainty",
                   "retained_uncertainty"};
  for (const CompositionLimit& limit : kCompositionLimits) {
    table.columns.emplace_back(limit.symbol);
  }
  for (const char* column : {"grain_size_um", "search", "max_step_K", "substeps", "version"}) {
    table.columns.emplace_back(column);
  }
  for (const HistoryOutcome& o : outcomes) {
    const Uncertainty u = uncertainty(o);
    std::vector<Table::Cell> row{o.name,
                                 o.rows,
                                 o.steps,
                                 o.last.time,
                                 o.last.celsius,
                                 o.last.bainite_fraction,
                                 o.last.martensite,
                                 o.last.retained_austenite,
                                 o.last.martensite_iteration,
                                 o.last.retained_iteration,
                                 std::string(status_name(o.last.status)),
                                 u.bainite,
                                 u.martensite,
                                 u.retained};
    for (const CompositionLimit& limit : kCompositionLimits) {
      row.emplace_back(steel.composition.*limit.field);
    }
    row.emplace_back(steel.grain_size);
    row.emplace_back(std::string(options.search == Search::converged ? "converged" : "exact"));
    if (options.substeps > 0) {
      row.emplace_back(std::monostate{});
      row.emplace_back(std::int64_t{options.substeps});
    } else {
      row.emplace_back(options.max_step);
      row.emplace_back(std::monostate{});
    }
    row.emplace_back(std::string("ferrokin ") + FERROKIN_VERSION_STRING);
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::vector<std::string> history_summary_lines(const Steel& steel, const HistoryOptions& options,
                                               const std::vector<HistoryOutcome>& outcomes,
                                               std::size_t most_lines) {
  std::vector<std::string> lines{describe(steel) + "; " + stepping_text(options) + "; ferrokin " +
                                 FERROKIN_VERSION_STRING};
  if (outcomes.empty()) {
    return lines;
  }
  if (outcomes.size() <= most_lines) {
    for (const HistoryOutcome& o : outcomes) {
      lines.push_back(o.name + ": " + end_text(o.last) + " at " + shortest_text(o.last.time) +
                      " s, " + shortest_text(o.last.celsius) + " C; stepping uncertainty " +
                      significant_text(uncertainty(o).largest(), 2) + "; " +
                      std::to_string(o.steps) + " steps");
    }
    return lines;
  }
  const auto worst = std::max_element(outcomes.begin(), outcomes.end(),
                                      [](const HistoryOutcome& a, const HistoryOutcome& b) {
                                        return uncertainty(a).largest() < uncertainty(b).largest();
                                      });
  const auto below_ms = std::count_if(outcomes.begin(), outcomes.end(), [](const auto& o) {
    return o.last.status == HistoryStatus::martensite;
  });
  std::int64_t steps = 0;
  for (const HistoryOutcome& o : outcomes) {
    steps += o.steps;
  }
  lines.push_back(
      std::to_string(outcomes.size()) + " histories, " + std::to_string(outcomes.front().rows) +
      " rows each, " + std::to_string(steps) + " steps; at their ends bainite " +
      span_text(outcomes, [](const auto& o) { return o.last.bainite_fraction; }) + ", martensite " +
      span_text(outcomes, [](const auto& o) { return o.last.martensite; }) +
      ", retained austenite " +
      span_text(outcomes, [](const auto& o) { return o.last.retained_austenite; }) + "; " +
      std::to_string(below_ms) +
      " end below the Ms of their austenite; largest stepping "
      "uncertainty " +
      significant_text(uncertainty(*worst).largest(), 2) + " (" + worst->name + ")");
  return lines;
}

}  // namespace ferrokin
