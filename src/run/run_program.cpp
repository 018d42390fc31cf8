/*
 * Carries one run from the menu to the exit status. The dialogue comes first and settles the heat
 * treatment, the schedule and the alloy; then the two files are opened and the isothermal or the
 * cooling branch writes its records. run_program holds the files and the console sink itself, so
 * that after an exception in run it can still close and flush them. Each ending step is tried on
 * its own, and the messages collected on the way decide the status.
 */
#include "run/run_program.hpp"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <ferrokin/model/error.hpp>
#include <ferrokin/model/kinetics.hpp>

#include "dialogue/console.hpp"
#include "dialogue/console_reading.hpp"
#include "dialogue/heat_treatment_mode.hpp"
#include "dialogue/iso.hpp"
#include "records/report_file.hpp"
#include "records/stream_sink.hpp"
#include "run/cooling_run.hpp"
#include "run/isothermal_run.hpp"
#include "run/report_records.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin {
namespace {

HeatTreatmentMode menu_choice(Console& console) {
  write_menu(console.output);
  const std::int32_t choice = plain_read_integer(console, 0);
  // The range has to be checked before the cast below, because is_cooling and the later
  // comparisons rely on one of the four modes.
  if (choice < 1 || choice > 4) {
    throw Error(program_error::bad_request, "run_program",
                "heat treatment " + std::to_string(choice) + " is not on the menu (1 to 4)");
  }
  return static_cast<HeatTreatmentMode>(choice);
}

// The run's report and trace files, opened once the dialogue is done. They
// outlive the run so that records made before an error still reach them.
struct RunFiles {
  std::optional<ReportFile> out;
  std::optional<ReportFile> ruf;
};

void run(const Edition& edition, Console& console, const std::filesystem::path& folder,
         RunFiles& files) {
  const HeatTreatmentMode mode = menu_choice(console);

  // Keeps its zero defaults for an isothermal treatment, so pelmread is then given a start
  // temperature of 0.0.
  CoolingSchedule schedule;
  if (is_cooling(mode)) {
    schedule = gather_schedule(console, mode, folder);
  }

  const AlloyDialogue dialogue = pelmread(console, edition, mode, schedule.start_temperature);
  // The answer exists only after the dialogue, although the schedule had to be gathered before it
  // to supply the start temperature. Both steps are therefore needed for a cooling.
  if (is_cooling(mode) && dialogue.below_ms_answer) {
    restart_schedule(schedule, mode, *dialogue.below_ms_answer);
  }

  // The files are built inside the caller's RunFiles, while the two writers end with this
  // function. An error in the dialogue leaves both optionals empty, and nothing is closed later.
  RecordWriter report(files.out.emplace(folder / "out"));
  RecordWriter trace(files.ruf.emplace(folder / "ruf"));
  const ReportChannels channels{console.output, report};
  const ModelConstants constants = kModelConstants;

  double vmax = 0.0;
  double max_fraction = 0.0;
  if (!is_cooling(mode)) {
    const ThermoResult& thermo = dialogue.thermo;
    vmax = bainite_limit(dialogue.transformation_temperature, thermo.xto, thermo.xbar);
    max_fraction = dialogue.austenite_fraction * vmax;
    // This case and the next put a message on the console alone and return normally: the report
    // gets no record, and the run does not count as failed.
    if (thermo.xto400 == 0.0) {
      write_above_bs_message(console.output);
    } else if (thermo.xbar > thermo.xto400) {
      write_enrichment_message(console.output);
    } else {
      write_isothermal_banner(channels, edition, dialogue, max_fraction);
      write_model_constants(channels, edition, constants);
      const double target_fraction = iso(console, mode, max_fraction, dialogue.austenite_fraction);
      if (mode == HeatTreatmentMode::time_to_fraction) {
        run_time_to_fraction(channels, dialogue, constants, vmax, target_fraction);
      } else {
        run_isothermal_table(channels, edition, dialogue, constants, vmax);
      }
    }
  } else {
    write_cooling_banner(channels, edition, dialogue);
    write_model_constants(channels, edition, constants);
    run_cooling_table(channels, trace, dialogue, constants, schedule, mode);
  }
}

// Runs one step of the program's ending, keeping the message of a failure.
template <typename Step>
void attempt(std::vector<std::string>& failures, Step step) {
  // Error is caught first so that its message stands without the "internal error" prefix. Since
  // the exception stops here, the caller's next step still runs.
  try {
    step();
  } catch (const Error& error) {
    failures.emplace_back(error.what());
  } catch (const std::exception& error) {
    failures.push_back(std::string("internal error: ") + error.what());
  }
}

}  // namespace

int run_program(const Edition& edition, std::istream& in, std::ostream& out, std::ostream& err,
                const std::filesystem::path& folder) {
  StreamSink console_sink(out, "standard output");
  Console console{FreeFormReader(in), RecordWriter(console_sink)};
  RunFiles files;
  std::vector<std::string> failures;
  attempt(failures, [&] { run(edition, console, folder, files); });
  // Whether the run ended normally or not, what it wrote reaches its files and
  // the console, the console last so that its records come before any error.
  attempt(failures, [&] {
    if (files.out) {
      files.out->close();
    }
  });
  attempt(failures, [&] {
    if (files.ruf) {
      files.ruf->close();
    }
  });
  attempt(failures, [&] { console_sink.flush(); });
  if (failures.empty()) {
    return 0;
  }
  // The messages come in the order of the steps, so the run's own failure precedes a failed close
  // or flush.
  for (const std::string& failure : failures) {
    err << edition.program_name << ": " << failure << '\n';
  }
  err.flush();
  return 1;
}

}  // namespace ferrokin
