/*
 * Follows one steel through the temperature histories of a CSV file and writes the products row by
 * row. The file is read in chunks: the reader fills a chunk, the run advances every history by it
 * and returns one block of CSV text per history. A block goes straight into the output file when
 * there is one history, or else into a spool from which the histories are later copied one after
 * the other. Plot and summary are made after the last chunk, and the outputs are committed
 * together, so a fault in any row leaves no partial result.
 */
#include "cli/path_command.hpp"

#include <array>
#include <filesystem>
#include <system_error>

#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/progress.hpp"
#include "files/history_file.hpp"
#include "files/history_run.hpp"
#include "files/spool_file.hpp"
#include "io/file_error.hpp"
#include "io/input_file.hpp"
#include "shared/history_summary.hpp"

namespace ferrokin::cli {
namespace {

// Histories up to this many get a summary line each on standard error; more
// get one line of the spans over all (the --summary file has each).
constexpr std::size_t kMostSummaryLines = 10;

// Reads the options that govern the calculation. The step is set in one of two ways, by count or
// by temperature change, and giving both is refused; with neither, the defaults of HistoryOptions
// stand.
HistoryOptions stepping(const PathOptions& options) {
  HistoryOptions stepping;
  stepping.search = search_option(options.search);
  stepping.phases = phases_option(options.phases);
  stepping.ae3 = ae3_option(options.ae3);
  if (!options.substeps.empty()) {
    if (!options.max_step.empty()) {
      throw UsageError{"--substeps: give either --substeps or --max-step-K, not both"};
    }
    // Halved for the stepping uncertainty, the substeps must stay within bounds.
    const std::int32_t most = kMostHistorySubsteps / 2;
    const double substeps = number_option("--substeps", options.substeps);
    // The range is tested first because || stops there: casting a number too large for
    // std::int32_t would be undefined. Within the range the cast drops any fraction, so 2.5
    // becomes 2, differs from what was typed and is refused.
    if (!(substeps >= 1 && substeps <= most) || substeps != static_cast<std::int32_t>(substeps)) {
      throw UsageError{"--substeps: " + in_quotes(options.substeps) +
                       " is not a whole number from 1 to " + std::to_string(most) +
                       " (twice as many are taken for the stepping uncertainty)"};
    }
    stepping.substeps = static_cast<std::int32_t>(substeps);
    return stepping;
  }
  if (!options.max_step.empty()) {
    // The lower limit is doubled because the run with half the step must still respect
    // kFinestHistoryStep.
    const double finest = 2 * kFinestHistoryStep;
    stepping.max_step = number_option("--max-step-K", options.max_step);
    if (!(stepping.max_step >= finest)) {
      throw UsageError{"--max-step-K: " + shortest_text(stepping.max_step) + " K is below " +
                       shortest_text(finest) + " K (half as large a step is taken for the " +
                       "stepping uncertainty, and none below " + shortest_text(kFinestHistoryStep) +
                       " K)"};
    }
  }
  return stepping;
}

// The outputs' targets: each able to land, no two in one file, standard
// output for at most one, none the input.
struct PathTargets {
  OutputTarget csv;
  // Empty when the output was not asked for, which is what run_path tests before making it.
  std::optional<OutputTarget> svg;
  std::optional<OutputTarget> summary;
};

// The order of `named` fixes the indices into `found`. The first entry is always asked for, so
// found[0] can be dereferenced; the other two may be empty and are passed on as they are. The
// input file is handed over too, so that no output can replace it while it is being read.
PathTargets path_targets(const PathOptions& options) {
  const std::array<NamedOutput, 3> named{{{"--csv", &options.output.csv, "CSV"},
                                          {"--svg", &options.output.svg, "plot"},
                                          {"--summary", &options.summary, "summary"}}};
  std::vector<std::optional<OutputTarget>> found = distinct_targets(named, options.file);
  return {std::move(*found[0]), std::move(found[1]), std::move(found[2])};
}

// The folder of a file's target, where its rows are set aside meanwhile.
std::string folder_of(const OutputTarget& target) {
  // A bare name such as "out.csv" has an empty parent path and means the current folder, hence
  // "."; "runs/out.csv" gives "runs".
  const std::string folder = std::filesystem::path(target.path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// How far the reading has got: rows, and the share of a regular file read.
class ReadingProgress {
 public:
  ReadingProgress(std::ostream& err, bool terminal, const std::string& file)
      : progress(err, terminal, "path") {
    // With an error_code these calls report failure without throwing, as progress is no reason to
    // stop a run. A pipe leaves size_ at 0, and a failed file_size comes back as the largest
    // unsigned value, which the cast turns into -1; either way no share is shown.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      size_ = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
    }
  }

  void update(const HistoryReader& reader) {
    if (!progress.terminal()) {
      return;
    }
    std::string text = std::to_string(reader.rows_read()) + " rows";
    // Also keeps an empty file from causing a division by zero. The share is whole percent,
    // rounded down: 512 of 2048 bytes shows 25 %.
    if (size_ > 0) {
      text += ", " + std::to_string(100 * reader.bytes_read() / size_) + " % of the file";
    }
    progress.update(text + " in " + std::to_string(static_cast<long>(progress.seconds())) + " s");
  }

  // Public because run_path goes on using it after the reading, to clear the line before a message
  // and to announce the writing.
  Progress progress;

 private:
  std::int64_t size_ = 0;
};

// The long table's header alone: its rows come a history at a time.
void write_header(std::ostream& out, Phases phases) {
  write_csv(out, Table{history_columns(phases), {}});
}

}  // namespace

// The strings in `options` are bound by reference and filled during parsing, so they must outlive
// it.
void add_path(CLI::App& app, PathOptions& options) {
  CLI::App* command = app.add_subcommand(
      "path",
      "Thermal histories of one steel followed row by row: ferrite, pearlite, bainite, then "
      "martensite, and the hardness at the end");
  command->allow_extras();
  add_steel_options(*command, options.steel);
  command
      ->add_option("FILE", options.file,
                   "CSV with the columns time_s, then one temperature column in C per history")
      ->required();
  command
      ->add_option("--max-step-K", options.max_step,
                   with_default("largest temperature change of a step in K; steps are inserted "
                                "between rows by linear interpolation",
                                shortest_text(kDefaultMaxStep)))
      ->type_name("K");
  command
      ->add_option("--substeps", options.substeps,
                   "instead, split each interval between rows into N equal steps (heat "
                   "treatment 4 of the dialogue programs takes 20)")
      ->type_name("N");
  add_search_option(*command, options.search);
  command
      ->add_option("--phases", options.phases,
                   with_default("the products followed: all (ferrite, pearlite, bainite, "
                                "martensite, retained austenite and the hardness at the end), or "
                                "bainite (then martensite, as before the others were modelled)",
                                options.phases))
      ->type_name("WHICH");
  command
      ->add_option("--ae3", options.ae3,
                   with_default("the Ae3 of the ferrite with --phases all: andrews_extended, "
                                "andrews_short or paraequilibrium (the model's own)",
                                options.ae3))
      ->type_name("FORM");
  add_threads_option(*command, options.threads);
  // Passed false because --svg is declared just below with help of its own; CLI11 refuses a second
  // option of the same name.
  add_output_options(*command, options.output, false);
  command
      ->add_option("--svg", options.output.svg,
                   "SVG plot of the temperatures and fractions to FILE, '-' for standard output")
      ->type_name("FILE");
  command
      ->add_option("--summary", options.summary,
                   "CSV of how each history ends, with the stepping uncertainty, to FILE")
      ->type_name("FILE");
}

// Options and targets are checked before the input is opened, so a usage fault is reported ahead
// of any fault in the file.
int run_path(const PathOptions& options, std::ostream& out, std::ostream& err, bool terminal) {
  const Steel steel = steel_from(options.steel);
  const HistoryOptions history_options = stepping(options);
  const std::int32_t threads = threads_option(options.threads);
  const PathTargets targets = path_targets(options);

  const std::string name = printable(options.file);
  // Must outlive the reader, which takes its rows from this stream.
  InputFile input(options.file);
  HistoryReader reader(input.stream());
  if (reader.refused()) {
    throw FileError{name + ":" + fault_text(*reader.refused())};
  }
  const std::vector<std::string>& columns = reader.columns();
  // The last argument tells the run whether a plot is wanted, since run.curves() is used only for
  // the SVG.
  HistoryRun run(steel, history_options, columns, targets.svg.has_value());

  // One history going to a file of its own is written as it is computed:
  // nothing reaches the target before the commit, so a fault further down the
  // file still leaves nothing. Otherwise each history's rows are set aside
  // until the file is read to its end (the table takes one history after the
  // other), and so are those for standard output or a device.
  const bool direct = columns.size() == 1 && targets.csv.kind == OutputTarget::Kind::file;
  // Holds one file when writing directly and stays empty otherwise; write_outputs accepts both.
  std::vector<OutputFile> written;
  std::optional<SpoolFile> spool;
  // One list per history, each in the order of the chunks, which is the order of time.
  std::vector<std::vector<SpoolFile::Block>> spooled(columns.size());
  if (direct) {
    written.emplace_back(targets.csv, out);
    write_header(written.front().stream(), history_options.phases);
  } else {
    // Rows bound for a file are spooled in its own folder; for standard output or a device there
    // is no such folder to use, so the temporary one serves.
    spool.emplace(targets.csv.kind == OutputTarget::Kind::file ? folder_of(targets.csv)
                                                               : SpoolFile::temporary_folder());
  }

  ReadingProgress reading(err, terminal, options.file);
  Progress& progress = reading.progress;
  HistoryChunk chunk;
  std::vector<std::string> blocks;
  // Chunk and blocks are reused from pass to pass. After add, blocks[h] holds the rows of history
  // h for this chunk only, so it must be written or spooled before the next pass.
  while (reader.next(chunk)) {
    if (const std::optional<HistoryFault> fault = run.add(chunk, threads, blocks)) {
      // Takes the progress line off the terminal first, so that the error does not land on the
      // same line.
      progress.clear();
      throw FileError{name + ":" + fault_text(*fault)};
    }
    for (std::size_t h = 0; h < blocks.size(); ++h) {
      if (direct) {
        written.front().stream() << blocks[h];
      } else {
        spooled[h].push_back(spool->append(blocks[h]));
      }
    }
    // Tested after every chunk, so that a full disk shows up now and not after a long file has
    // been computed to its end.
    if (direct && !written.front().stream()) {
      written.front().finish();  // tells why the file cannot be written
    }
    reading.update(reader);
  }
  // The row count is known only once the reading ends. In the direct case the header has already
  // been written by then, but throwing before write_outputs keeps it from being committed.
  if (reader.rows_read() < 2) {
    progress.clear();
    throw FileError{name + ":" + std::to_string(reader.last_line()) + ": " +
                    (reader.rows_read() == 0 ? std::string("no rows after the header")
                                             : std::string("only one row")) +
                    "; a history needs 2 or more"};
  }

  progress.say("writing");
  const std::vector<HistoryOutcome> outcomes = run.outcomes();
  std::vector<Output> outputs;
  if (!direct) {
    // Turns the order of arrival into the order of the table. With two histories and two chunks
    // the spool receives A1, B1, A2, B2, and this copies A1, A2, B1, B2. The lambdas capture by
    // reference and run inside write_outputs, so the spool, the run and the outcomes must stay
    // alive until it returns.
    outputs.push_back({&targets.csv, [&](std::ostream& o) {
                         write_header(o, history_options.phases);
                         for (const auto& history : spooled) {
                           for (const SpoolFile::Block& block : history) {
                             spool->copy(block, o);
                           }
                         }
                       }});
  }
  if (targets.svg) {
    outputs.push_back({&*targets.svg, [&](std::ostream& o) {
                         o << history_svg(steel, history_options, run.curves(), columns.size());
                       }});
  }
  if (targets.summary) {
    outputs.push_back({&*targets.summary, [&](std::ostream& o) {
                         write_csv(o, history_summary_table(steel, history_options, outcomes));
                       }});
  }
  // A directly written CSV is absent from `outputs` and travels in `written`, so it is committed
  // along with the plot and the summary.
  write_outputs(std::move(written), outputs, out);
  progress.clear();
  // Printed only after the outputs are written, so a summary on standard error means that the
  // writing raised no error.
  for (const std::string& line :
       history_summary_lines(steel, history_options, outcomes, kMostSummaryLines)) {
    err << "ferrokin path: " << printable(line) << '\n';
  }
  return 0;
}

}  // namespace ferrokin::cli
