/*
 * Runs the ttt command: declares its options, turns their text into a checked request, computes
 * the diagram and writes the outputs. The options stay text until the run, when the request is
 * built and the outputs are checked before the diagram is computed, so bad input is reported
 * without waiting for a result. Temperatures are converted to Celsius while the request is built,
 * and the chosen unit matters again only for the closing line.
 */
#include "cli/ttt_command.hpp"

#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/kinetics.hpp>

#include "cli/temperature_unit.hpp"

namespace ferrokin::cli {
namespace {

// Throws UsageError for a grid that cannot be used. The unit is read first because the two bounds
// and the step are all converted with it.
TttRequest ttt_request(const TttOptions& options) {
  TttRequest request;
  request.steel = steel_from(options.steel);
  const TemperatureUnit unit = unit_option(options.unit);
  // A bound not given is the steel's: Ms below, 50 K above Bs at the top (or
  // Ae3 with every product, where higher).
  if (!options.from.empty()) {
    request.grid.from_C = temperature_option("--from", options.from, unit);
  }
  if (!options.to.empty()) {
    request.grid.to_C = temperature_option("--to", options.to, unit);
  }
  // Converted as a difference, so that a step of 9 F becomes 5 K without the offset of 32.
  request.grid.step = difference_option("--step", options.step, unit);
  // The negated test also refuses a step that is not a number. It has to come before the grid is
  // laid out and counted with this step.
  if (!(request.grid.step > 0.0)) {
    throw UsageError{"--step: " + shortest_text(request.grid.step) + " C is not above 0"};
  }
  request.fractions = fractions_option(options.fractions);
  request.fraction_of = fraction_of_option(options.fraction_of);
  request.phases = phases_option(options.phases);
  request.ae3 = ae3_option(options.ae3);

  // A copy with both bounds filled in, which is why they can be dereferenced below. It serves the
  // checks only: the request keeps a missing bound unset.
  const TemperatureGrid grid = ttt_grid(request);
  // Equal bounds pass. One given bound can be enough to fail, since a --from above the steel's own
  // top crosses a bound the user never typed; the message therefore says where each one came from.
  if (*grid.from_C > *grid.to_C) {
    // Say which bound is the steel's when one is.
    const std::string to = options.to.empty()
                               ? "the top of the grid, " + shortest_text(*grid.to_C) + " C (" +
                                     (request.phases == Phases::all ? "Ae3 or " : "") +
                                     shortest_text(kTttAboveBs) + " K above Bs" +
                                     (request.phases == Phases::all ? ", the higher" : "") +
                                     "; give --to)"
                               : "--to " + shortest_text(*grid.to_C) + " C";
    const std::string from =
        options.from.empty()
            ? "the bottom of the grid, " + shortest_text(*grid.from_C) + " C (Ms; give --from)"
            : "--from " + shortest_text(*grid.from_C) + " C";
    throw UsageError{from + " lies above " + to};
  }
  // Checked after the order of the bounds, so the count is taken over a range that does not run
  // backwards.
  if (grid_count(grid) > kMaxGridTemperatures) {
    throw UsageError{"--step: " + shortest_text(grid.step) + " C from " +
                     shortest_text(*grid.from_C) + " to " + shortest_text(*grid.to_C) +
                     " C gives more than " + std::to_string(kMaxGridTemperatures) +
                     " temperatures"};
  }
  return request;
}

}  // namespace

// CLI11 keeps references to the strings in options and fills them while parsing, so options must
// outlive the app's parse. The default values in the help are read from options here, before
// parsing changes them.
void add_ttt(CLI::App& app, TttOptions& options) {
  CLI::App* command = app.add_subcommand(
      "ttt",
      "TTT diagram: isothermal times to fractions of the attainable bainite and (--phases all) "
      "of the ferrite and pearlite reactions");
  // CLI11 then collects arguments it does not recognise instead of raising an error at once.
  command->allow_extras();
  add_steel_options(*command, options.steel);
  command
      ->add_option("--from", options.from,
                   "lowest temperature in C (default: Ms of the steel, rounded down to the step)")
      ->type_name("C");
  command
      ->add_option("--to", options.to,
                   "highest temperature in C (default: " + shortest_text(kTttAboveBs) +
                       " K above Bs, rounded up to the step)")
      ->type_name("C");
  command->add_option("--step", options.step, with_default("temperature step in C", options.step))
      ->type_name("C");
  command
      ->add_option("--fractions", options.fractions,
                   with_default("fractions, 0 < f < 1", options.fractions))
      ->type_name("F,F,...");
  add_fraction_of_option(*command, options.fraction_of);
  add_phases_options(*command, options.phases, options.ae3);
  add_unit_option(*command, options.unit);
  add_output_options(*command, options.output, true);
}

int run_ttt(const TttOptions& options, std::ostream& out, std::ostream& err) {
  const TttRequest request = ttt_request(options);
  const Targets targets = check_outputs(options.output);
  const std::vector<MeasuredPoint> measured = measured_points(options.output, targets, "ttt", err);
  const TttDiagram diagram = compute([&] { return ttt(request); });
  // The warning goes to err and leaves the exit status alone. Its reason depends on the steel: if
  // the carbon is within the law's range the temperatures are to blame, otherwise the composition
  // is.
  if (const std::int64_t bad = diagram.times_outside_plot(); bad > 0) {
    err << "ferrokin ttt: warning: the kinetic law gives " << bad
        << " times that are not positive or not finite, left empty ("
        << (kinetics_in_range(composition_terms(request.steel.composition).xbar)
                ? "the law is meant for the bainite range, from Ms to Bs"
                : "this steel's carbon lies beyond the law's range of validity, about 0.7 wt%")
        << ")\n";
  }
  // The measured points are captured for the SVG writer alone; the CSV and the summary are made
  // from the diagram only.
  const int status = write_diagram(
      targets, diagram, write_ttt_csv, [&](const TttDiagram& d) { return ttt_svg(d, measured); },
      ttt_summary, "ttt", out, err);
  // The same text was already accepted while the request was built, so reading it again brings no
  // new error. With Celsius the extra line is left out.
  if (const TemperatureUnit unit = unit_option(options.unit); unit != TemperatureUnit::celsius) {
    err << "ferrokin ttt: in " << unit_symbol(unit) << ": " << ttt_temperatures(diagram, unit)
        << '\n';
  }
  return status;
}

}  // namespace ferrokin::cli
