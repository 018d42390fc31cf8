#include "run/run_program.hpp"

#include <exception>
#include <string>

#include <ferrokin/error.hpp>
#include <ferrokin/kinetics.hpp>

#include "dialogue/console.hpp"
#include "dialogue/console_reading.hpp"
#include "dialogue/heat_treatment_mode.hpp"
#include "dialogue/iso.hpp"
#include "records/report_file.hpp"
#include "records/stream_sink.hpp"
#include "run/cooling_run.hpp"
#include "run/isothermal_run.hpp"
#include "run/report_records.hpp"

namespace ferrokin {
namespace {

HeatTreatmentMode menu_choice(Console& console) {
  write_menu(console.output);
  const std::int32_t choice = plain_read_integer(console, 0);
  if (choice < 1 || choice > 4) {
    throw Error(ErrorKind::bad_request, "run_program",
                "heat treatment " + std::to_string(choice) + " is not on the menu (1 to 4)");
  }
  return static_cast<HeatTreatmentMode>(choice);
}

void run(const Edition& edition, Console& console, const std::filesystem::path& folder) {
  const HeatTreatmentMode mode = menu_choice(console);

  CoolingSchedule schedule;
  if (is_cooling(mode)) {
    schedule = gather_schedule(console, mode, folder);
  }

  const AlloyDialogue dialogue = pelmread(console, edition, mode, schedule.start_temperature);
  if (is_cooling(mode) && dialogue.below_ms_answer) {
    restart_schedule(schedule, mode, *dialogue.below_ms_answer);
  }

  ReportFile out(folder / "out");
  ReportFile ruf(folder / "ruf");
  RecordWriter report(out);
  RecordWriter trace(ruf);
  const ReportChannels channels{console.output, report};
  const ModelConstants constants = kModelConstants;

  double vmax = 0.0;
  double max_fraction = 0.0;
  if (!is_cooling(mode)) {
    const ThermoResult& thermo = dialogue.thermo;
    vmax = bainite_limit(dialogue.transformation_temperature, thermo.xto, thermo.xbar);
    max_fraction = dialogue.austenite_fraction * vmax;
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
  out.close();
  ruf.close();
}

}  // namespace

int run_program(const Edition& edition, std::istream& in, std::ostream& out, std::ostream& err,
                const std::filesystem::path& folder) {
  StreamSink console_sink(out, "standard output");
  Console console{FreeFormReader(in), RecordWriter(console_sink)};
  try {
    run(edition, console, folder);
    return 0;
  } catch (const Error& error) {
    err << edition.program_name << ": " << error.what() << '\n';
  } catch (const std::exception& error) {
    err << edition.program_name << ": internal error: " << error.what() << '\n';
  }
  err.flush();
  return 1;
}

}  // namespace ferrokin
