/*
 * Holds what the subcommands share: registering common options, turning their text into checked
 * values, and settling and writing outputs. The add_ functions bind CLI11 options to strings;
 * after the parse the matching readers convert those strings and throw UsageError with the
 * option's name. Output names are resolved and compared by check_outputs or distinct_targets
 * before a command computes, and write_outputs comes last, when the results exist. Trouble inside
 * the file of measured points is a FileError instead. Nothing is kept here between calls, so the
 * order rests with the caller.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "files/allowed_cores.hpp"
#include "files/measured_file.hpp"
#include "io/file_error.hpp"
#include "io/input_file.hpp"
#include "shared/number_reading.hpp"

namespace ferrokin::cli {

std::string in_quotes(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The other numeric readers here build on this one. What it returns is finite, so their range
// checks need not deal with NaN or infinity.
double number_option(std::string_view option, const std::string& text) {
  const std::optional<double> value = parse_finite(text);
  if (!value) {
    throw UsageError{std::string(option) + ": " + in_quotes(text) + " is not a finite number"};
  }
  return *value;
}

std::int32_t threads_option(const std::string& text) {
  const double threads = number_option("--threads", text);
  // The range is tested first because converting a double that does not fit into an int32_t is
  // undefined, and || stops before the cast. The last comparison finds fractions: 2.5 is cast to
  // 2, differs from it and is refused.
  if (threads < 0 || threads > kMaxThreads || threads != static_cast<std::int32_t>(threads)) {
    throw UsageError{"--threads: " + in_quotes(text) + " is not a whole number from 0 to " +
                     std::to_string(kMaxThreads)};
  }
  // 0: the cores this process may use, its CPU quota counted, which the
  // library (reading no files) cannot tell by itself.
  return threads == 0 ? allowed_cores() : static_cast<std::int32_t>(threads);
}

void add_threads_option(CLI::App& command, std::string& threads) {
  command.add_option("--threads", threads, "threads to use (default 0: one per core)")
      ->type_name("N");
}

double temperature_option(std::string_view option, const std::string& text) {
  const double value = number_option(option, text);
  // Both limits are themselves allowed.
  if (value < kLowestCelsius || value > kHighestCelsius) {
    throw UsageError{std::string(option) + ": " + shortest_text(value) + " C lies outside " +
                     shortest_text(kLowestCelsius) + " to " + shortest_text(kHighestCelsius) +
                     " C"};
  }
  return value;
}

// A list as the options take it, e.g. "0.01,0.5,0.99".
std::string list_text(std::span<const double> values) {
  std::string text;
  for (const double value : values) {
    // The text is empty only ahead of the first value, so no comma leads the list. An empty span
    // gives an empty text, which list_option would refuse.
    text += (text.empty() ? "" : ",") + shortest_text(value);
  }
  return text;
}

std::string with_default(const std::string& help, const std::string& value) {
  return help + " (default " + value + ")";
}

// Returns at least one value, in the order given: each pass either adds a value or throws, and the
// end is tested only after adding. An empty text therefore throws instead of giving an empty list,
// and callers check just the upper count and the range of the values.
std::vector<double> list_option(std::string_view option, const std::string& text) {
  std::vector<double> values;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text.find(',', begin);
    const std::string item =
        text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
    // Also catches doubled and trailing commas. In "5,,10" the second item runs from index 2 to
    // the comma at index 2 and is empty.
    if (item.find_first_not_of(" \t") == std::string::npos) {
      throw UsageError{std::string(option) + ": an empty entry in " + in_quotes(text)};
    }
    const double value = number_option(option, item);
    // Compares the parsed numbers and not their spelling, so "0.5,0.50" counts as a repeat.
    if (std::find(values.begin(), values.end(), value) != values.end()) {
      throw UsageError{std::string(option) + ": " + shortest_text(value) + " is listed twice"};
    }
    values.push_back(value);
    if (comma == std::string::npos) {
      break;
    }
    // After a trailing comma begin equals the text's length. substr still accepts that position
    // and yields an empty item, so "5," is refused on the next pass.
    begin = comma + 1;
  }
  return values;
}

std::vector<double> fractions_option(const std::string& text) {
  std::vector<double> fractions = list_option("--fractions", text);
  if (fractions.size() > kMaxFractions) {
    throw UsageError{"--fractions: " + std::to_string(fractions.size()) + " fractions, at most " +
                     std::to_string(kMaxFractions)};
  }
  for (const double f : fractions) {
    // Both ends are excluded: 0 and 1 are refused, 0.01 and 0.99 pass.
    if (!(f > 0.0 && f < 1.0)) {
      throw UsageError{"--fractions: " + shortest_text(f) +
                       " does not lie strictly between 0 and 1"};
    }
  }
  return fractions;
}

FractionOf fraction_of_option(const std::string& text) {
  return either_option("--fraction-of", text, "attainable", FractionOf::attainable, "specimen",
                       FractionOf::specimen);
}

void add_fraction_of_option(CLI::App& command, std::string& fraction_of) {
  command
      .add_option("--fraction-of", fraction_of,
                  with_default("what the fractions are of: attainable (the bainite attainable at "
                               "the temperature, vmax) or specimen",
                               fraction_of))
      ->type_name("WHAT");
}

Search search_option(const std::string& text) {
  return either_option("--search", text, "converged", Search::converged, "exact", Search::exact);
}

void add_search_option(CLI::App& command, std::string& search) {
  command
      .add_option("--search", search,
                  with_default("how each step finds its fraction: converged, or exact (the "
                               "searches of the dialogue programs' continuous coolings)",
                               search))
      ->type_name("HOW");
}

// --phases: every product, or the bainite alone as before the others were modelled.
Phases phases_option(const std::string& text) {
  return either_option("--phases", text, "all", Phases::all, "bainite", Phases::bainite);
}

// The names come from ae3_form_name, but the list of forms and the wording of the error are
// written out here. A new form has to be added to both, and to the help in add_phases_options.
Ae3Form ae3_option(const std::string& text) {
  for (const Ae3Form form :
       {Ae3Form::andrews_extended, Ae3Form::andrews_short, Ae3Form::paraequilibrium}) {
    if (text == ae3_form_name(form)) {
      return form;
    }
  }
  throw UsageError{"--ae3: " + in_quotes(text) +
                   " is none of andrews_extended, andrews_short, paraequilibrium"};
}

// The two options are registered together, yet --ae3 is read by the commands whatever --phases
// says, so a misspelt form is refused even with --phases bainite.
void add_phases_options(CLI::App& command, std::string& phases, std::string& ae3) {
  command
      .add_option("--phases", phases,
                  with_default("the products: all (ferrite, pearlite, bainite, martensite, "
                               "retained austenite and the hardness of each, beside the bainite "
                               "alone), or bainite (alone, then martensite, as before the others "
                               "were modelled)",
                               phases))
      ->type_name("WHICH");
  command
      .add_option("--ae3", ae3,
                  with_default("the Ae3 of the ferrite with --phases all: andrews_extended, "
                               "andrews_short or paraequilibrium (the model's own)",
                               ae3))
      ->type_name("FORM");
}

// The options are generated from kCompositionLimits, and contents[i] holds the text for entry i of
// that table. steel_from walks the same indices, so the table and the array must stay in step.
// Entry 0 is the one content that is required.
void add_steel_options(CLI::App& command, SteelOptions& options) {
  for (std::size_t i = 0; i < kCompositionLimits.size(); ++i) {
    const CompositionLimit& limit = kCompositionLimits[i];
    CLI::Option* option = command.add_option(
        std::string("--") + limit.symbol, options.contents[i],
        std::string(limit.name) + " in wt%, " + shortest_text(limit.lower) + " to " +
            shortest_text(limit.upper) + (i == 0 ? "" : " (default 0)"));
    option->type_name("WT%");
    if (i == 0) {
      option->required();
    }
  }
  command
      .add_option("--grain-size", options.grain_size,
                  "austenite grain size in micrometres, above 0")
      ->type_name("UM")
      ->required();
}

// Expects options filled through add_steel_options. Contents are checked one after another in
// table order and the grain size last, so the first fault found is the one reported.
Steel steel_from(const SteelOptions& options) {
  Steel steel;
  for (std::size_t i = 0; i < kCompositionLimits.size(); ++i) {
    const CompositionLimit& limit = kCompositionLimits[i];
    const std::string option = std::string("--") + limit.symbol;
    // A content left out keeps the value a new Steel has. Entry 0 is exempt, so an empty text for
    // it goes on to number_option and is not taken for a default.
    if (options.contents[i].empty() && i != 0) {
      continue;
    }
    const double value = number_option(option, options.contents[i]);
    if (!within(limit, value)) {
      throw UsageError{option + ": " + limit_fault(limit, value)};
    }
    // limit.field is a pointer to a member of the composition, so the table entry itself decides
    // which content is set and no switch over the elements is needed.
    steel.composition.*limit.field = value;
  }
  steel.grain_size = number_option("--grain-size", options.grain_size);
  // The bound itself is refused, unlike the inclusive limits of the temperatures.
  if (!(steel.grain_size > kGrainSizeAbove)) {
    throw UsageError{"--grain-size: " + grain_size_fault(steel.grain_size)};
  }
  return steel;
}

void add_output_options(CLI::App& command, OutputOptions& options, bool with_svg) {
  command.add_option("--csv", options.csv, "CSV table to FILE, '-' for standard output (default)")
      ->type_name("FILE");
  // Without this, --svg and --measured are not registered for the command and nothing here fills
  // their texts, so check_outputs passes over them as long as they start empty.
  if (with_svg) {
    command.add_option("--svg", options.svg, "SVG plot to FILE, '-' for standard output")
        ->type_name("FILE");
    command
        .add_option("--measured", options.measured,
                    "measured points to draw on the SVG: a CSV with the columns temperature_C, "
                    "time_s and optionally label")
        ->type_name("FILE");
  }
}

// A file to be written must be able to land: its folder exists, it is no folder.
void check_target(std::string_view option, const std::string& name) {
  if (name == kStandardStream) {
    return;
  }
  if (name.empty()) {
    throw UsageError{std::string(option) + ": an empty file name"};
  }
  const std::filesystem::path path(name);
  // With an error_code the queries return false instead of throwing. A folder that cannot be
  // examined is thus reported below as not existing, in the form of a usage error.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw UsageError{std::string(option) + ": " + in_quotes(name) + " is a folder"};
  }
  const std::filesystem::path folder = path.parent_path();
  // A bare name such as out.csv has an empty parent path and lands in the current folder, so there
  // is nothing to look up; for plots/out.csv the folder plots must exist.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    throw UsageError{std::string(option) + ": the folder " + in_quotes(folder.string()) +
                     " does not exist"};
  }
}

// Gives the resolved targets, with svg set exactly when a plot was asked for. Names are compared
// as text first and as files afterwards, and nothing is opened for writing here.
Targets check_outputs(const OutputOptions& options) {
  check_target("--csv", options.csv);
  if (!options.svg.empty()) {
    check_target("--svg", options.svg);
    // The comparison of texts also catches "-" given for both, which needs its own message because
    // the cure is to send the CSV to a file.
    if (options.svg == options.csv) {
      throw UsageError{options.svg == kStandardStream
                           ? "--svg: standard output already takes the CSV (give --csv FILE)"
                           : "--svg: " + in_quotes(options.svg) + " is also the --csv file"};
    }
  }
  // Once this has passed, measured points imply an SVG target. measured_points relies on that when
  // it dereferences targets.svg.
  if (!options.measured.empty() && options.svg.empty()) {
    throw UsageError{"--measured: the points are drawn on the plot; give --svg FILE too"};
  }
  Targets targets{find_output_target(options.csv), std::nullopt};
  if (!options.svg.empty()) {
    targets.svg = find_output_target(options.svg);
    // Finds what the texts hide, such as out.svg and ./out.svg naming one file.
    if (same_file(targets.csv, *targets.svg)) {
      throw UsageError{"--svg: " + in_quotes(options.svg) + " is also the --csv file"};
    }
  }
  return targets;
}

// The result runs parallel to outputs: found[i] belongs to outputs[i] and is empty where an
// optional output was not asked for. The name pointers must not be null. An empty input means that
// there is no input file to protect.
std::vector<std::optional<OutputTarget>> distinct_targets(std::span<const NamedOutput> outputs,
                                                          const std::string& input) {
  std::vector<std::optional<OutputTarget>> found(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const char* option = outputs[i].option;
    const std::string& name = *outputs[i].name;
    // Only outputs after the first may be left out. An empty first name goes on to check_target,
    // which refuses it.
    if (i > 0 && name.empty()) {
      continue;
    }
    check_target(option, name);
    OutputTarget target = find_output_target(name);
    // Each target is compared with those already accepted, so by the end every pair has been
    // compared once. With three outputs the third is held against the first and the second.
    for (std::size_t j = 0; j < i; ++j) {
      if (!found[j]) {
        continue;
      }
      const char* other = outputs[j].option;
      // Two outputs on standard output would run into each other, so this is tested by kind, apart
      // from the comparison of files.
      if (target.kind == OutputTarget::Kind::standard_output &&
          found[j]->kind == OutputTarget::Kind::standard_output) {
        throw UsageError{std::string(option) + ": standard output already takes the " +
                         outputs[j].what + " (give " + other + " FILE)"};
      }
      if (same_file(target, *found[j])) {
        throw UsageError{std::string(option) + ": " + in_quotes(name) + " is also the " + other +
                         " file"};
      }
    }
    if (!input.empty() && lands_in(target, input)) {
      throw UsageError{std::string(option) + ": " + in_quotes(name) + " is the input file"};
    }
    // Stored only after the checks, since the target is moved from and must not be used
    // afterwards.
    found[i] = std::move(target);
  }
  return found;
}

// All or nothing: either the whole file consists of measured points or an exception leaves and no
// points are returned. The targets must come from check_outputs with the same options.
std::vector<MeasuredPoint> measured_points(const OutputOptions& options, const Targets& targets,
                                           std::string_view command, std::ostream& err) {
  // Besides saving the work, this return protects the dereference of targets.svg below, which may
  // be empty when no points are given.
  if (options.measured.empty()) {
    return {};
  }
  for (const auto& [option, target] :
       {std::pair{"--csv", &targets.csv}, std::pair{"--svg", &*targets.svg}}) {
    // Otherwise the finished table or plot would replace the file the points come from.
    if (lands_in(*target, options.measured)) {
      throw UsageError{std::string(option) + ": " + in_quotes(options.measured) +
                       " is the --measured file"};
    }
  }
  InputFile input(options.measured);
  std::string text;
  std::array<char, 65536> block{};
  // The last block is usually short, and read then reports failure although bytes arrived, hence
  // the test of gcount. A file of 70000 bytes gives 65536, then a failed read with 4464 that are
  // still appended, then 0, which ends the loop.
  while (input.stream().read(block.data(), block.size()) || input.stream().gcount() > 0) {
    text.append(block.data(), static_cast<std::size_t>(input.stream().gcount()));
    // Tested after each block, so a huge file is given up at most one block past the limit instead
    // of being loaded whole.
    if (text.size() > kMaxMeasuredBytes) {
      throw FileError{printable(options.measured) + ": more than " +
                      std::to_string(kMaxMeasuredBytes / (1024 * 1024)) +
                      " MiB; a file of measured points is far smaller"};
    }
  }
  MeasuredInput measured = read_measured(text);
  const std::string name = printable(options.measured);
  if (measured.refused) {
    throw FileError{name + ":" + std::to_string(measured.refused->line) + ": " +
                    printable(measured.refused->message)};
  }
  // The faults are all listed before the exception, so that the user can correct them in one go.
  if (!measured.faults.empty()) {
    for (const MeasuredFault& fault : measured.faults) {
      err << "ferrokin " << command << ": " << name << ":" << fault.line << ": "
          << printable(fault.message) << '\n';
    }
    throw FileError{name + ": " + std::to_string(measured.faults.size()) +
                    (measured.faults.size() == 1 ? " row is" : " rows are") +
                    " not measured points; nothing written"};
  }
  // A member of a local object is not moved implicitly on return; without std::move the points
  // would be copied.
  return std::move(measured.points);
}

// Everything a command produces, written only once all of it is computed: the
// files first, each kept from its target until every one is written, then
// standard output, so that a file that fails leaves nothing anywhere.
void write_outputs(const std::vector<Output>& outputs, std::ostream& out) {
  write_outputs({}, outputs, out);
}

// Takes over files that were already written but not committed, so that they land together with
// the outputs written here. The target pointers in outputs must be valid for the whole call.
void write_outputs(std::vector<OutputFile> written, const std::vector<Output>& outputs,
                   std::ostream& out) {
  std::vector<OutputFile> files = std::move(written);
  const Output* standard = nullptr;
  for (const Output& output : outputs) {
    if (output.target->kind == OutputTarget::Kind::standard_output) {
      // Just one output can be remembered here. The callers' targets must therefore hold at most
      // one on standard output, which check_outputs and distinct_targets see to.
      standard = &output;
      continue;
    }
    // Growing the vector may move the files already in it, so the stream is fetched afresh from
    // back() and no reference to one is kept from pass to pass.
    files.emplace_back(*output.target, out);
    output.write(files.back().stream());
  }
  // Must come before standard output is touched: text sent there cannot be taken back if a file
  // then fails to land.
  commit_all(files);
  if (standard != nullptr) {
    OutputFile file(*standard->target, out);
    standard->write(file.stream());
    file.commit();
  }
}

}  // namespace ferrokin::cli
