#include "cli/ferrokin_cli.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <ferrokin/batch.hpp>
#include <ferrokin/cct.hpp>
#include <ferrokin/csv.hpp>
#include <ferrokin/limits.hpp>
#include <ferrokin/svg.hpp>
#include <ferrokin/table.hpp>
#include <ferrokin/text.hpp>
#include <ferrokin/ttt.hpp>

#include "cli/serve_command.hpp"
#include "files/batch_file.hpp"

#ifndef FERROKIN_VERSION
#error "FERROKIN_VERSION must name the version"
#endif

namespace ferrokin::cli {
namespace {

constexpr int kUsageStatus = 2;   // the command line is wrong: nothing computed
constexpr int kFailedStatus = 1;  // computed, but a file or a batch row failed

const char* const kStandardStream = "-";

// A command-line fault: the message names the option.
struct UsageError {
  std::string message;
};

// A fault met while reading or writing files.
struct FileError {
  std::string message;
};

std::string in_quotes(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string system_message(const std::error_code& ec) {
  return ec ? ": " + ec.message() : std::string();
}

double number_option(std::string_view option, const std::string& text) {
  const std::optional<double> value = parse_finite(text);
  if (!value) {
    throw UsageError{std::string(option) + ": " + in_quotes(text) + " is not a finite number"};
  }
  return *value;
}

double temperature_option(std::string_view option, const std::string& text) {
  const double value = number_option(option, text);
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
    text += (text.empty() ? "" : ",") + shortest_text(value);
  }
  return text;
}

std::string with_default(const std::string& help, const std::string& value) {
  return help + " (default " + value + ")";
}

std::vector<double> list_option(std::string_view option, const std::string& text) {
  std::vector<double> values;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text.find(',', begin);
    const std::string item =
        text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
    if (item.find_first_not_of(" \t") == std::string::npos) {
      throw UsageError{std::string(option) + ": an empty entry in " + in_quotes(text)};
    }
    const double value = number_option(option, item);
    if (std::find(values.begin(), values.end(), value) != values.end()) {
      throw UsageError{std::string(option) + ": " + shortest_text(value) + " is listed twice"};
    }
    values.push_back(value);
    if (comma == std::string::npos) {
      break;
    }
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
    if (!(f > 0.0 && f < 1.0)) {
      throw UsageError{"--fractions: " + shortest_text(f) +
                       " does not lie strictly between 0 and 1"};
    }
  }
  return fractions;
}

// The steel options as typed.
struct SteelOptions {
  std::array<std::string, 7> contents;  // in the order of kCompositionLimits
  std::string grain_size;
};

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

Steel steel_from(const SteelOptions& options) {
  Steel steel;
  for (std::size_t i = 0; i < kCompositionLimits.size(); ++i) {
    const CompositionLimit& limit = kCompositionLimits[i];
    const std::string option = std::string("--") + limit.symbol;
    if (options.contents[i].empty() && i != 0) {
      continue;
    }
    const double value = number_option(option, options.contents[i]);
    if (!within(limit, value)) {
      throw UsageError{option + ": " + limit_fault(limit, value)};
    }
    steel.composition.*limit.field = value;
  }
  steel.grain_size = number_option("--grain-size", options.grain_size);
  if (!(steel.grain_size > kGrainSizeAbove)) {
    throw UsageError{"--grain-size: " + grain_size_fault(steel.grain_size)};
  }
  return steel;
}

// Where the outputs go: a file name, "-" for standard output, or nothing.
struct OutputOptions {
  std::string csv = kStandardStream;
  std::string svg;
};

void add_output_options(CLI::App& command, OutputOptions& options, bool with_svg) {
  command.add_option("--csv", options.csv, "CSV table to FILE, '-' for standard output (default)")
      ->type_name("FILE");
  if (with_svg) {
    command.add_option("--svg", options.svg, "SVG plot to FILE, '-' for standard output")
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
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw UsageError{std::string(option) + ": " + in_quotes(name) + " is a folder"};
  }
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    throw UsageError{std::string(option) + ": the folder " + in_quotes(folder.string()) +
                     " does not exist"};
  }
}

void check_outputs(const OutputOptions& options) {
  check_target("--csv", options.csv);
  if (options.svg.empty()) {
    return;
  }
  check_target("--svg", options.svg);
  if (options.svg == options.csv) {
    throw UsageError{options.svg == kStandardStream
                         ? "--svg: standard output already takes the CSV (give --csv FILE)"
                         : "--svg: " + in_quotes(options.svg) + " is also the --csv file"};
  }
}

// Everything a command produces, written only once all of it is computed.
struct Output {
  std::string name;  // file name or "-"
  std::string text;
};

// Each file goes to a temporary name beside it first and is renamed over the
// target once every file has been written, so a failure leaves no part file.
void write_outputs(const std::vector<Output>& outputs, std::ostream& out) {
  std::vector<std::filesystem::path> written;
  auto discard = [&] {
    for (const auto& path : written) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  };
  for (const Output& output : outputs) {
    if (output.name == kStandardStream) {
      continue;
    }
    const std::filesystem::path target(output.name);
    std::filesystem::path temporary = target;
    temporary += ".part";
    errno = 0;
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) {
      written.push_back(temporary);
      file.write(output.text.data(), static_cast<std::streamsize>(output.text.size()));
      file.close();
    }
    if (!file) {
      const std::error_code ec(errno, std::generic_category());
      discard();
      throw FileError{"cannot write " + in_quotes(output.name) + system_message(ec)};
    }
  }
  std::size_t k = 0;
  for (const Output& output : outputs) {
    if (output.name == kStandardStream) {
      out << output.text;
      continue;
    }
    std::error_code ec;
    std::filesystem::rename(written[k], output.name, ec);
    if (ec) {
      discard();
      throw FileError{"cannot write " + in_quotes(output.name) + system_message(ec)};
    }
    ++k;
  }
  out.flush();
}

// ---- ttt

struct TttOptions {
  SteelOptions steel;
  std::string from = shortest_text(kTttFrom);
  std::string to = shortest_text(kTttTo);
  std::string step = shortest_text(kTttStep);
  std::string fractions = list_text(kTttFractions);
  OutputOptions output;
};

void add_ttt(CLI::App& app, TttOptions& options) {
  CLI::App* command = app.add_subcommand(
      "ttt", "TTT diagram of bainite: isothermal times to fractions of the attainable bainite");
  command->allow_extras();
  add_steel_options(*command, options.steel);
  command->add_option("--from", options.from, with_default("lowest temperature in C", options.from))
      ->type_name("C");
  command->add_option("--to", options.to, with_default("highest temperature in C", options.to))
      ->type_name("C");
  command->add_option("--step", options.step, with_default("temperature step in C", options.step))
      ->type_name("C");
  command
      ->add_option(
          "--fractions", options.fractions,
          with_default("fractions of the attainable bainite, 0 < f < 1", options.fractions))
      ->type_name("F,F,...");
  add_output_options(*command, options.output, true);
}

TttRequest ttt_request(const TttOptions& options) {
  TttRequest request;
  request.steel = steel_from(options.steel);
  request.grid.from = temperature_option("--from", options.from);
  request.grid.to = temperature_option("--to", options.to);
  request.grid.step = number_option("--step", options.step);
  if (request.grid.from > request.grid.to) {
    throw UsageError{"--from " + shortest_text(request.grid.from) + " C lies above --to " +
                     shortest_text(request.grid.to) + " C"};
  }
  if (!(request.grid.step > 0.0)) {
    throw UsageError{"--step: " + shortest_text(request.grid.step) + " C is not above 0"};
  }
  if (grid_count(request.grid) > kMaxGridTemperatures) {
    throw UsageError{"--step: " + shortest_text(request.grid.step) +
                     " C from --from to --to gives more than " +
                     std::to_string(kMaxGridTemperatures) + " temperatures"};
  }
  request.fractions = fractions_option(options.fractions);
  return request;
}

// Writes a computed diagram's CSV and, when asked for, its SVG; then the summary
// line on standard error.
template <typename Diagram>
int write_diagram(const OutputOptions& output, const Diagram& diagram,
                  void (*write_csv)(std::ostream&, const Diagram&),
                  std::string (*svg)(const Diagram&), std::string (*summary)(const Diagram&),
                  const char* command, std::ostream& out, std::ostream& err) {
  std::vector<Output> outputs;
  std::ostringstream csv;
  write_csv(csv, diagram);
  outputs.push_back({output.csv, csv.str()});
  if (!output.svg.empty()) {
    outputs.push_back({output.svg, svg(diagram)});
  }
  write_outputs(outputs, out);
  err << "ferrokin " << command << ": " << summary(diagram) << '\n';
  return 0;
}

int run_ttt(const TttOptions& options, std::ostream& out, std::ostream& err) {
  const TttRequest request = ttt_request(options);
  check_outputs(options.output);
  return write_diagram(options.output, ttt(request), write_ttt_csv, ttt_svg, ttt_summary, "ttt",
                       out, err);
}

// ---- cct

struct CctOptions {
  SteelOptions steel;
  std::string start = shortest_text(kCctStart);
  std::string finish = shortest_text(kCctFinish);
  std::string times = list_text(kCctCoolingTimes);
  std::string fractions = list_text(kCctFractions);
  OutputOptions output;
};

void add_cct(CLI::App& app, CctOptions& options) {
  CLI::App* command = app.add_subcommand(
      "cct", "CCT diagram of bainite: linear coolings from start to finish in the given times");
  command->allow_extras();
  add_steel_options(*command, options.steel);
  command
      ->add_option("--start", options.start, with_default("start temperature in C", options.start))
      ->type_name("C");
  command
      ->add_option("--finish", options.finish,
                   with_default("finish temperature in C", options.finish))
      ->type_name("C");
  command
      ->add_option("--times", options.times,
                   with_default("cooling times from start to finish in s", options.times))
      ->type_name("S,S,...");
  command
      ->add_option("--fractions", options.fractions,
                   with_default("bainite fractions of the specimen, 0 < f < 1", options.fractions))
      ->type_name("F,F,...");
  add_output_options(*command, options.output, true);
}

CctRequest cct_request(const CctOptions& options) {
  CctRequest request;
  request.steel = steel_from(options.steel);
  request.start = temperature_option("--start", options.start);
  request.finish = temperature_option("--finish", options.finish);
  if (!(request.start > request.finish)) {
    throw UsageError{"--start " + shortest_text(request.start) + " C does not lie above --finish " +
                     shortest_text(request.finish) + " C"};
  }
  request.cooling_times = list_option("--times", options.times);
  if (request.cooling_times.size() > kMaxCoolingTimes) {
    throw UsageError{"--times: " + std::to_string(request.cooling_times.size()) +
                     " cooling times, at most " + std::to_string(kMaxCoolingTimes)};
  }
  for (const double t : request.cooling_times) {
    if (!(t > 0.0)) {
      throw UsageError{"--times: " + shortest_text(t) + " s is not above 0"};
    }
  }
  request.fractions = fractions_option(options.fractions);
  return request;
}

int run_cct(const CctOptions& options, std::ostream& out, std::ostream& err) {
  const CctRequest request = cct_request(options);
  check_outputs(options.output);
  return write_diagram(options.output, cct(request), write_cct_csv, cct_svg, cct_summary, "cct",
                       out, err);
}

// ---- batch

struct BatchOptions {
  std::string file;
  std::string threads = "0";
  OutputOptions output;
};

void add_batch(CLI::App& app, BatchOptions& options) {
  CLI::App* command = app.add_subcommand(
      "batch", "Ms, Bs and the nose of the TTT diagram for every steel of a CSV file");
  command->allow_extras();
  command
      ->add_option("FILE", options.file,
                   "CSV with the columns id, C, Si, Mn, Ni, Mo, Cr, V, grain_size and "
                   "optionally measured_Ms_C, measured_Bs_C")
      ->required();
  command->add_option("--threads", options.threads, "threads to use (default 0: one per core)")
      ->type_name("N");
  add_output_options(*command, options.output, false);
}

std::string read_file(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    throw FileError{"cannot read " + in_quotes(name) + ": it is a folder"};
  }
  errno = 0;
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    throw FileError{"cannot read " + in_quotes(name) +
                    system_message(std::error_code(errno, std::generic_category()))};
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    throw FileError{"cannot read " + in_quotes(name)};
  }
  return text.str();
}

int run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  const double threads = number_option("--threads", options.threads);
  if (threads < 0 || threads > kMaxThreads || threads != static_cast<std::int32_t>(threads)) {
    throw UsageError{"--threads: " + in_quotes(options.threads) +
                     " is not a whole number from 0 to " + std::to_string(kMaxThreads)};
  }
  check_outputs(options.output);
  std::error_code ec;
  if (options.output.csv != kStandardStream &&
      std::filesystem::equivalent(options.file, options.output.csv, ec)) {
    throw UsageError{"--csv: " + in_quotes(options.output.csv) + " is the input file"};
  }
  const BatchInput input = read_batch(read_file(options.file));
  if (input.refused) {
    throw FileError{options.file + ":" + std::to_string(input.refused->line) + ": " +
                    input.refused->message};
  }
  const std::vector<BatchResult> results = batch(input.steels, static_cast<std::int32_t>(threads));
  std::ostringstream csv;
  write_batch_csv(csv, input, results);
  write_outputs({{options.output.csv, csv.str()}}, out);
  for (const BatchFault& fault : input.faults) {
    err << "ferrokin batch: " << options.file << ":" << fault.line << ": " << fault.message
        << " (row skipped)\n";
  }
  if (const auto summary = batch_summary(input, results)) {
    err << "ferrokin batch: " << *summary << '\n';
  }
  return input.faults.empty() ? 0 : kFailedStatus;
}

// Arguments no option took: named one at a time, in the order given.
void check_extras(const std::vector<std::string>& extras) {
  if (extras.empty()) {
    return;
  }
  const std::string& first = extras.front();
  if (first.size() > 1 && first.front() == '-') {
    throw UsageError{first.substr(0, first.find('=')) + ": no such option"};
  }
  throw UsageError{"unexpected argument " + in_quotes(first)};
}

// CLI11's messages in the words of the other errors, on one line.
std::string parse_message(const CLI::ParseError& error) {
  std::string message = error.what();
  std::replace(message.begin(), message.end(), '\n', ' ');
  while (!message.empty() && message.back() == ' ') {
    message.pop_back();
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    const std::string option = message.substr(0, message.find(':'));
    if (message.find("missing") != std::string::npos) {
      return option + ": a value is needed";
    }
    if (message.find("At Most") != std::string::npos) {
      return option + ": given more than once";
    }
  }
  if (message == "A subcommand is required") {
    return "a command is needed: ttt, cct or batch (ferrokin --help lists them)";
  }
  return message;
}

}  // namespace

int run_ferrokin(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app("Bainite in low-alloy steels: TTT and CCT diagrams, and many steels at once.",
               "ferrokin");
  app.set_version_flag("--version", std::string("ferrokin ") + FERROKIN_VERSION);
  app.require_subcommand(1);
  // Stray arguments are reported by check_extras, which names them in order.
  app.allow_extras();
  TttOptions ttt;
  CctOptions cct;
  BatchOptions batch;
  add_ttt(app, ttt);
  add_cct(app, cct);
  add_batch(app, batch);
  const ServeCommand serve(app);

  std::string command = "ferrokin";
  try {
    try {
      app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
      return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
      return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
      return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
      for (const CLI::App* sub : app.get_subcommands()) {
        command += " " + sub->get_name();
      }
      const std::vector<std::string> extras = app.remaining();
      if (app.get_subcommands().empty() && !extras.empty()) {
        // What stood where the command belongs says more than "none given".
        if (extras.front().rfind('-', 0) != 0) {
          throw UsageError{in_quotes(extras.front()) + " is not a command (ttt, cct or batch)"};
        }
        check_extras(extras);
      }
      err << command << ": " << parse_message(e) << '\n';
      return kUsageStatus;
    }
    const CLI::App* sub = app.get_subcommands().front();
    command += " " + sub->get_name();
    check_extras(app.remaining());
    check_extras(sub->remaining());
    if (serve.chosen(*sub)) {
      return serve.run(out, err);
    }
    if (sub->get_name() == "ttt") {
      return run_ttt(ttt, out, err);
    }
    if (sub->get_name() == "cct") {
      return run_cct(cct, out, err);
    }
    return run_batch(batch, out, err);
  } catch (const UsageError& e) {
    err << command << ": " << e.message << '\n';
    return kUsageStatus;
  } catch (const FileError& e) {
    err << command << ": " << e.message << '\n';
    return kFailedStatus;
  } catch (const std::exception& e) {
    err << command << ": internal error: " << e.what() << '\n';
    return kFailedStatus;
  }
}

}  // namespace ferrokin::cli
