/*
 * Registers the batch subcommand and runs it over a CSV file of steels. The options stay plain
 * text until run_batch turns them into library values, and the option checks come before the input
 * is opened. Rows then stream from the reader through stream_batch into an output that reaches its
 * target at commit, while faults, progress and closing lines go to the error stream. A bad row is
 * skipped and reported but still shows in the exit status, whereas a refused file ends the run by
 * an exception.
 */
#include "cli/batch_command.hpp"

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/progress.hpp"
#include "files/batch_file.hpp"
#include "files/output_file.hpp"
#include "io/file_error.hpp"
#include "io/input_file.hpp"

namespace ferrokin::cli {

// CLI11 keeps references to the strings in options and fills them during the parse, so options
// must outlive app's parsing. The help texts quote the defaults as they stand at this call.
void add_batch(CLI::App& app, BatchOptions& options) {
  CLI::App* command = app.add_subcommand(
      "batch",
      "Ms, Bs and the nose of the TTT diagram for every steel of a CSV file, and (--phases all) "
      "its Ae3, Ae1, critical coolings and hardness after given coolings");
  // CLI11 then collects unknown arguments instead of throwing during the parse, so a misspelt
  // option has to be looked for among the remaining arguments.
  command->allow_extras();
  command
      ->add_option("FILE", options.file,
                   "CSV with the columns id, C, grain_size and optionally Si, Mn, Ni, Mo, Cr, V "
                   "(0 wt% where a column or a cell is left out), measured_Ms_C, measured_Bs_C")
      ->required();
  add_phases_options(*command, options.phases, options.ae3);
  command
      ->add_option("--hardness-times", options.hardness_times,
                   with_default("with --phases all: linear coolings from " +
                                    shortest_text(kCctStart) + " to " + shortest_text(kCctFinish) +
                                    " C in these times (s), each giving its hardness",
                                options.hardness_times))
      ->type_name("S,S,...");
  add_threads_option(*command, options.threads);
  add_output_options(*command, options.output, false);
}

int run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err, bool terminal) {
  const std::int32_t threads = threads_option(options.threads);
  ferrokin::BatchOptions batch_options;
  batch_options.phases = phases_option(options.phases);
  batch_options.ae3 = ae3_option(options.ae3);
  batch_options.hardness_times = list_option("--hardness-times", options.hardness_times);
  if (batch_options.hardness_times.empty() ||
      batch_options.hardness_times.size() > kMaxCoolingTimes) {
    throw UsageError{"--hardness-times: 1 to " + std::to_string(kMaxCoolingTimes) +
                     " cooling times are needed"};
  }
  for (const double t : batch_options.hardness_times) {
    // The negated comparison refuses 0 and negative times, and would refuse NaN too.
    if (!(t > 0.0)) {
      throw UsageError{"--hardness-times: " + shortest_text(t) + " s is not above 0"};
    }
  }
  const Targets targets = check_outputs(options.output);
  // Needs both the resolved target and the input's name, and comes before either file is opened,
  // so that a table cannot replace the rows it is computed from.
  if (lands_in(targets.csv, options.file)) {
    throw UsageError{"--csv: " + in_quotes(options.output.csv) + " is the input file"};
  }
  InputFile input(options.file);
  BatchReader reader(input.stream());
  if (reader.refused()) {
    throw FileError{options.file + ":" + std::to_string(reader.refused()->line) + ": " +
                    reader.refused()->message};
  }
  if (const auto note = absent_contents_note(reader.absent_contents())) {
    err << "ferrokin batch: " << printable(options.file) << ": note: " << *note << '\n';
  }
  // Made only after the reader has accepted the file, so a refused input never gets as far as an
  // output.
  OutputFile csv(targets.csv, out);
  Progress progress(err, terminal, "batch");
  const BatchTotals totals = stream_batch(
      reader, threads, csv.stream(),
      [&](const BatchFault& fault) {
        // The progress line is wiped first, or the message would run on from it on a terminal.
        progress.clear();
        err << "ferrokin batch: " << printable(options.file) << ":" << fault.line << ": "
            << fault.message << " (row skipped)\n";
      },
      kBatchChunkRows,
      [&](const BatchTotals& so_far) {
        progress.update(std::to_string(so_far.steels) + " steels in " +
                        std::to_string(static_cast<long>(progress.seconds())) + " s");
      },
      batch_options);
  // Zero steels with three faults abandons the file, but zero steels with zero faults goes on to
  // commit a table without rows and returns 0. Standard output holds nothing that could be lost,
  // so it takes the normal path.
  if (totals.steels == 0 && totals.faults > 0 && targets.csv.kind == OutputTarget::Kind::file) {
    // Every row refused: a table of a header alone would only destroy what
    // the file held.
    progress.clear();
    csv.abandon();
    err << "ferrokin batch: every row was refused; '" << printable(options.output.csv)
        << "' is left as it was\n";
    return kFailedStatus;
  }
  progress.say("writing");
  csv.commit();
  progress.clear();
  if (totals.summary) {
    err << "ferrokin batch: " << *totals.summary << '\n';
  }
  if (terminal) {
    const double seconds = progress.seconds();
    err << "ferrokin batch: " << totals.steels << (totals.steels == 1 ? " steel" : " steels")
        << " in " << significant_text(seconds, 3) << " s";
    // Guards the division and leaves out a meaningless rate: 500 steels in 2 s print 250 a second,
    // a run timed at 0 s prints none.
    if (seconds > 0.0 && totals.steels > 0) {
      err << " (" << fixed_text(static_cast<double>(totals.steels) / seconds, 0) << " a second)";
    }
    err << ", " << totals.faults << (totals.faults == 1 ? " row" : " rows") << " skipped\n";
  }
  // One skipped row is enough for the failed status, although the table of the other steels has
  // been written.
  return totals.faults == 0 ? 0 : kFailedStatus;
}

}  // namespace ferrokin::cli
