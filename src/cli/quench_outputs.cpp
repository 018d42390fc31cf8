/*
 * Declares the outputs of a quench, resolves where they go and writes them, and reads numeric
 * options within bounds. The targets are resolved by quench_targets() ahead of the writing, so a
 * command can settle them before it computes. write_quench_outputs() then gathers one writer for
 * each output asked for, runs them together, and only afterwards reports on the error stream. The
 * two option readers throw UsageError with the option's name in the message.
 */
#include "cli/quench_outputs.hpp"

#include <array>
#include <cmath>
#include <utility>

#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/model/text.hpp>

namespace ferrokin::cli {

void add_quench_outputs(CLI::App& command, QuenchOutputOptions& options,
                        const std::string& histories_help) {
  command.add_option("--csv", options.csv, "CSV table to FILE, '-' for standard output (default)")
      ->type_name("FILE");
  command.add_option("--svg", options.svg, "SVG plot to FILE, '-' for standard output")
      ->type_name("FILE");
  command.add_option("--histories", options.histories, histories_help)->type_name("FILE");
}

// The order of `named` fixes the positions read back below: 0 is the table, 1 the plot, 2 the
// histories. A new output must be added in both places.
QuenchTargets quench_targets(const QuenchOutputOptions& options) {
  const std::array<NamedOutput, 3> named{{{"--csv", &options.csv, "CSV"},
                                          {"--svg", &options.svg, "plot"},
                                          {"--histories", &options.histories, "histories"}}};
  std::vector<std::optional<OutputTarget>> found = distinct_targets(named, {});
  return {std::move(*found[0]), std::move(found[1]), std::move(found[2])};
}

namespace {

// How many of the histories rise by more than `ferrokin path --phases
// bainite` takes above their lowest temperature so far, and the largest
// rise, K.
std::pair<std::size_t, double> rises(const PointHistories& histories) {
  // One pass per history keeps the lowest temperature so far and the largest climb above it. For
  // 700, 650, 655, 600, 603 the climbs are 0, 0, 5, 0 and 3, so the rise is 5 K, although the
  // history ends 97 K below its start. Each history needs at least one temperature, since front()
  // is read first.
  std::size_t rising = 0;
  double largest = 0.0;
  for (const std::vector<double>& t : histories.temperature_C) {
    double lowest = t.front();
    double rise = 0.0;
    for (const double celsius : t) {
      lowest = std::fmin(lowest, celsius);
      rise = std::fmax(rise, celsius - lowest);
    }
    // A rise equal to the tolerance does not count. The largest is taken over all histories, but
    // it is printed only when at least one counts.
    rising += rise > kHistoryRiseTolerance ? 1 : 0;
    largest = std::fmax(largest, rise);
  }
  return {rising, largest};
}

}  // namespace

void write_quench_outputs(const QuenchTargets& targets, const Table& table,
                          const std::function<std::string()>& svg, const NamedHistories& histories,
                          const std::string& command, const std::string& summary, std::ostream& out,
                          std::ostream& err) {
  // The entries hold pointers into `targets` and functions that capture by reference, so they must
  // be used before this function returns.
  std::vector<Output> outputs;
  outputs.push_back({&targets.csv, [&](std::ostream& o) { write_csv(o, table); }});
  if (targets.svg) {
    outputs.push_back({&*targets.svg, [&](std::ostream& o) { o << svg(); }});
  }
  if (targets.histories) {
    outputs.push_back({&*targets.histories, [&](std::ostream& o) {
                         write_histories_csv(o, histories.names, *histories.histories);
                       }});
  }
  write_outputs(outputs, out);
  // The note concerns the histories file, so without one the rises are not even computed.
  if (targets.histories) {
    const auto [rising, largest] = rises(*histories.histories);
    if (rising > 0) {
      err << "ferrokin " << command << ": note: " << rising << " of " << histories.names.size()
          << " histories rise by up to " << fixed_text(largest, 1)
          << " K above their lowest temperature (the heat of the products as they form); "
             "ferrokin path follows them with every product (flag temperature_rose); with "
             "--phases bainite it takes a rise of at most "
          << shortest_text(kHistoryRiseTolerance) << " K\n";
    }
  }
  err << "ferrokin " << command << ": " << summary << '\n';
}

double bounded_option(std::string_view option, const std::string& text, double lowest,
                      double highest, std::string_view unit) {
  const double value = number_option(option, text);
  // Written as a negated "within", so that a NaN, for which both comparisons are false, is refused
  // too. The bounds themselves pass: with 1 to 500, 500 is taken and 600 throws.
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
  // The range is tested first because converting a double beyond the range of int32 is undefined;
  // the bounds make the cast valid. Then 24.5 becomes 24, differs from itself and is refused.
  if (!(value >= lowest && value <= highest) || value != static_cast<std::int32_t>(value)) {
    throw UsageError{std::string(option) + ": " + in_quotes(text) + " is not a whole number from " +
                     std::to_string(lowest) + " to " + std::to_string(highest)};
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace ferrokin::cli
