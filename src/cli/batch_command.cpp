#include "cli/batch_command.hpp"

#include <ferrokin/limits.hpp>

#include "files/batch_file.hpp"
#include "files/output_file.hpp"
#include "io/file_error.hpp"
#include "io/input_file.hpp"

namespace ferrokin::cli {

void add_batch(CLI::App& app, BatchOptions& options) {
  CLI::App* command = app.add_subcommand(
      "batch", "Ms, Bs and the nose of the TTT diagram for every steel of a CSV file");
  command->allow_extras();
  command
      ->add_option("FILE", options.file,
                   "CSV with the columns id, C, Si, Mn, Ni, Mo, Cr, V, grain_size and "
                   "optionally measured_Ms_C, measured_Bs_C")
      ->required();
  add_threads_option(*command, options.threads);
  add_output_options(*command, options.output, false);
}

int run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  const std::int32_t threads = threads_option(options.threads);
  const Targets targets = check_outputs(options.output);
  if (lands_in(targets.csv, options.file)) {
    throw UsageError{"--csv: " + in_quotes(options.output.csv) + " is the input file"};
  }
  InputFile input(options.file);
  BatchReader reader(input.stream());
  if (reader.refused()) {
    throw FileError{options.file + ":" + std::to_string(reader.refused()->line) + ": " +
                    reader.refused()->message};
  }
  OutputFile csv(targets.csv, out);
  const BatchTotals totals =
      stream_batch(reader, threads, csv.stream(), [&](const BatchFault& fault) {
        err << "ferrokin batch: " << printable(options.file) << ":" << fault.line << ": "
            << fault.message << " (row skipped)\n";
      });
  if (totals.steels == 0 && totals.faults > 0 && targets.csv.kind == OutputTarget::Kind::file) {
    // Every row refused: a table of a header alone would only destroy what
    // the file held.
    csv.abandon();
    err << "ferrokin batch: every row was refused; '" << printable(options.output.csv)
        << "' is left as it was\n";
    return kFailedStatus;
  }
  csv.commit();
  if (totals.summary) {
    err << "ferrokin batch: " << *totals.summary << '\n';
  }
  return totals.faults == 0 ? 0 : kFailedStatus;
}

}  // namespace ferrokin::cli
