#include "cli/quench_outputs.hpp"

#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include <ferrokin/csv.hpp>
#include <ferrokin/text.hpp>
#include <ferrokin/thermal_history.hpp>

namespace ferrokin::cli {

void add_quench_outputs(CLI::App& command, QuenchOutputOptions& options,
                        const std::string& histories_help) {
  command.add_option("--csv", options.csv, "CSV table to FILE, '-' for standard output (default)")
      ->type_name("FILE");
  command.add_option("--svg", options.svg, "SVG plot to FILE, '-' for standard output")
      ->type_name("FILE");
  command.add_option("--histories", options.histories, histories_help)->type_name("FILE");
}

QuenchTargets quench_targets(const QuenchOutputOptions& options) {
  const std::array<NamedOutput, 3> named{{{"--csv", &options.csv, "CSV"},
                                          {"--svg", &options.svg, "plot"},
                                          {"--histories", &options.histories, "histories"}}};
  std::vector<std::optional<OutputTarget>> found = distinct_targets(named, {});
  return {std::move(*found[0]), std::move(found[1]), std::move(found[2])};
}

namespace {

// How many of the histories' columns rise by more than `ferrokin path` takes
// above their lowest temperature so far, and the largest rise, K.
std::pair<std::size_t, double> rises(const Table& histories) {
  std::size_t rising = 0;
  double largest = 0.0;
  for (std::size_t c = 1; c < histories.columns.size(); ++c) {
    double lowest = std::get<double>(histories.rows.front()[c]);
    double rise = 0.0;
    for (const std::vector<Table::Cell>& row : histories.rows) {
      const double t = std::get<double>(row[c]);
      lowest = std::fmin(lowest, t);
      rise = std::fmax(rise, t - lowest);
    }
    rising += rise > kHistoryRiseTolerance ? 1 : 0;
    largest = std::fmax(largest, rise);
  }
  return {rising, largest};
}

}  // namespace

void write_quench_outputs(const QuenchTargets& targets, const Table& table,
                          const std::function<std::string()>& svg,
                          const std::function<Table()>& histories, const std::string& command,
                          const std::string& summary, std::ostream& out, std::ostream& err) {
  std::vector<Output> outputs;
  outputs.push_back({&targets.csv, [&](std::ostream& o) { write_csv(o, table); }});
  if (targets.svg) {
    outputs.push_back({&*targets.svg, [&](std::ostream& o) { o << svg(); }});
  }
  Table history_table;
  if (targets.histories) {
    history_table = histories();
    outputs.push_back({&*targets.histories, [&](std::ostream& o) { write_csv(o, history_table); }});
  }
  write_outputs(outputs, out);
  if (targets.histories) {
    const auto [rising, largest] = rises(history_table);
    if (rising > 0) {
      err << "ferrokin " << command << ": note: " << rising << " of "
          << history_table.columns.size() - 1 << " histories rise by up to "
          << fixed_text(largest, 1)
          << " K above their lowest temperature (the heat of the products as they form); "
             "ferrokin path takes a rise of at most "
          << shortest_text(kHistoryRiseTolerance) << " K\n";
    }
  }
  err << "ferrokin " << command << ": " << summary << '\n';
}

double bounded_option(std::string_view option, const std::string& text, double lowest,
                      double highest, std::string_view unit) {
  const double value = number_option(option, text);
  if (!(value >= lowest && value <= highest)) {
    const std::string in = unit.empty() ? std::string() : " " + std::string(unit);
    throw UsageError{std::string(option) + ": " + shortest_text(value) + in + " lies outside " +
                     shortest_text(lowest) + " to " + shortest_text(highest) + in};
  }
  return value;
}

std::int32_t whole_option(std::string_view option, const std::string& text, std::int32_t lowest,
                          std::int32_t highest) {
  const double value = number_option(option, text);
  if (!(value >= lowest && value <= highest) || value != static_cast<std::int32_t>(value)) {
    throw UsageError{std::string(option) + ": " + in_quotes(text) + " is not a whole number from " +
                     std::to_string(lowest) + " to " + std::to_string(highest)};
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace ferrokin::cli
