#pragma once

// What the commands of `ferrokin` share: the options of a steel and of the
// outputs, the reading of numbers and lists, and the writing of the outputs
// once everything is computed.

#include <CLI/CLI.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/products/critical_temperatures.hpp>

#include "files/output_file.hpp"

namespace ferrokin::cli {

inline constexpr int kUsageStatus = 2;   // the command line is wrong: nothing computed
inline constexpr int kFailedStatus = 1;  // computed, but a file or a batch row failed

// A file of measured points holds a few dozen rows; anything near this size is
// some other file given by mistake.
inline constexpr std::size_t kMaxMeasuredBytes = std::size_t{1} << 20;

inline constexpr const char* kStandardStream = kStandardOutputName;

// A command-line fault: the message names the option.
struct UsageError {
  std::string message;
};

// A fault met while reading or writing files.
struct FileError {
  std::string message;
};

std::string in_quotes(std::string_view text);

// An option that names one of two choices: the value of the one `text` names,
// or UsageError "OPTION: 'TEXT' is neither FIRST nor SECOND".
template <typename Choice>
Choice either_option(std::string_view option, const std::string& text, std::string_view first,
                     Choice first_choice, std::string_view second, Choice second_choice) {
  if (text == first) {
    return first_choice;
  }
  if (text == second) {
    return second_choice;
  }
  throw UsageError{std::string(option) + ": " + in_quotes(text) + " is neither " +
                   std::string(first) + " nor " + std::string(second)};
}

// A finite number, or UsageError naming the option.
double number_option(std::string_view option, const std::string& text);

// --threads: a whole number from 1 to kMaxThreads, or 0 for the cores this
// process may use (allowed_cores); UsageError otherwise.
std::int32_t threads_option(const std::string& text);

// The --threads option of a command, with its help.
void add_threads_option(CLI::App& command, std::string& threads);

// A temperature (C) within the accepted range, or UsageError naming the option.
double temperature_option(std::string_view option, const std::string& text);

// A list as the options take it, e.g. "0.01,0.5,0.99".
std::string list_text(std::span<const double> values);

// "HELP (default VALUE)".
std::string with_default(const std::string& help, const std::string& value);

// A comma-separated list of distinct finite numbers.
std::vector<double> list_option(std::string_view option, const std::string& text);

// --fractions: 1 to kMaxFractions of them, each strictly between 0 and 1.
std::vector<double> fractions_option(const std::string& text);

// --fraction-of: "attainable" or "specimen".
FractionOf fraction_of_option(const std::string& text);
void add_fraction_of_option(CLI::App& command, std::string& fraction_of);

// --search: "converged" or "exact".
Search search_option(const std::string& text);
void add_search_option(CLI::App& command, std::string& search);

// --phases: "all" or "bainite"; --ae3: an Ae3 form by its name.
Phases phases_option(const std::string& text);
Ae3Form ae3_option(const std::string& text);
// --phases and --ae3 of a diagram or a batch: every product, or the bainite alone.
void add_phases_options(CLI::App& command, std::string& phases, std::string& ae3);

// The steel options as typed.
struct SteelOptions {
  std::array<std::string, 7> contents;  // in the order of kCompositionLimits
  std::string grain_size;
};

void add_steel_options(CLI::App& command, SteelOptions& options);
Steel steel_from(const SteelOptions& options);

// Where the outputs go: a file name, "-" for standard output, or nothing.
struct OutputOptions {
  std::string csv = kStandardStream;
  std::string svg;
  std::string measured;  // measured points to draw on the SVG
};

void add_output_options(CLI::App& command, OutputOptions& options, bool with_svg);

// A file to be written must be able to land: its folder exists, it is no folder.
void check_target(std::string_view option, const std::string& name);

// The targets of a command's outputs.
struct Targets {
  OutputTarget csv;
  std::optional<OutputTarget> svg;
};

Targets check_outputs(const OutputOptions& options);

// An output a command may write: its option, the name given (empty: not
// asked for) and what it is, for messages ("CSV", "plot").
struct NamedOutput {
  const char* option;
  const std::string* name;
  const char* what;
};

// The targets of a command's outputs, the first always asked for: each able
// to land, no two in one file, standard output for at most one, none the
// existing file `input` the command reads (empty: none); std::nullopt for an
// output not asked for.
std::vector<std::optional<OutputTarget>> distinct_targets(std::span<const NamedOutput> outputs,
                                                          const std::string& input);

// The measured points of --measured, none when it is not given. A file with
// any row that is not a point is refused whole: each bad row is told on err,
// then FileError; a plot that silently lacks a measurement would mislead.
std::vector<MeasuredPoint> measured_points(const OutputOptions& options, const Targets& targets,
                                           std::string_view command, std::ostream& err);

// One output of a command and what writes it.
struct Output {
  const OutputTarget* target;
  std::function<void(std::ostream&)> write;
};

// Everything a command produces, written only once all of it is computed: the
// files first, each kept from its target until every one is written, then
// standard output, so that a file that fails leaves nothing anywhere.
void write_outputs(const std::vector<Output>& outputs, std::ostream& out);
// The same with some files already written (streamed while computing), which
// are committed with the others.
void write_outputs(std::vector<OutputFile> written, const std::vector<Output>& outputs,
                   std::ostream& out);

// Writes a computed diagram's CSV and, when asked for, its SVG; then the summary
// line on standard error.
template <typename Diagram, typename Svg>
int write_diagram(const Targets& targets, const Diagram& diagram,
                  void (*write_csv)(std::ostream&, const Diagram&), Svg svg,
                  std::string (*summary)(const Diagram&), const char* command, std::ostream& out,
                  std::ostream& err) {
  std::vector<Output> outputs;
  outputs.push_back({&targets.csv, [&](std::ostream& o) { write_csv(o, diagram); }});
  if (targets.svg) {
    outputs.push_back({&*targets.svg, [&](std::ostream& o) { o << svg(diagram); }});
  }
  write_outputs(outputs, out);
  err << "ferrokin " << command << ": " << summary(diagram) << '\n';
  return 0;
}

// The result of a request the command line has checked; what the library
// still refuses (a grid that holds nothing between a given bound and one
// taken from the steel, say) is a fault of the command line.
template <typename Calculate>
auto compute(Calculate calculate) -> decltype(calculate()) {
  try {
    return calculate();
  } catch (const Error& error) {
    throw UsageError{error.what()};
  }
}

}  // namespace ferrokin::cli
