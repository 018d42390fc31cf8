#pragma once

// What `ferrokin jominy` and `ferrokin quench` share: their three outputs
// (the CSV, the plot and the histories of the points followed) and the
// writing of them once everything is computed.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/heat/heat_flow.hpp>

#include "cli/command_line.hpp"

namespace ferrokin::cli {

struct QuenchOutputOptions {
  std::string csv = kStandardStream;
  std::string svg;
  std::string histories;
};

// --csv, --svg and --histories (`histories_help` says what they are).
void add_quench_outputs(CLI::App& command, QuenchOutputOptions& options,
                        const std::string& histories_help);

struct QuenchTargets {
  OutputTarget csv;
  std::optional<OutputTarget> svg;
  std::optional<OutputTarget> histories;
};

// Each able to land, no two in one file, standard output for at most one.
QuenchTargets quench_targets(const QuenchOutputOptions& options);

// The histories of the points followed, with their columns' names.
struct NamedHistories {
  std::vector<std::string> names;
  const PointHistories* histories = nullptr;
};

// Writes the table as CSV, the plot and the histories where asked for, then
// the summary line on standard error (after a note where a history rises by
// more than `ferrokin path` takes).
void write_quench_outputs(const QuenchTargets& targets, const Table& table,
                          const std::function<std::string()>& svg, const NamedHistories& histories,
                          const std::string& command, const std::string& summary, std::ostream& out,
                          std::ostream& err);

// A number within [lowest, highest] in the unit named, or UsageError naming the option.
double bounded_option(std::string_view option, const std::string& text, double lowest,
                      double highest, std::string_view unit);

// A whole number within [lowest, highest], or UsageError naming the option.
std::int32_t whole_option(std::string_view option, const std::string& text, std::int32_t lowest,
                          std::int32_t highest);

}  // namespace ferrokin::cli
