/*
 * Turns the options of the cct subcommand into a checked request, computes the diagram and writes
 * it as CSV and, if asked, SVG. cct_request does the reading: temperatures go through the chosen
 * unit into Celsius, and coolings given as rates become times, so the later steps see one form of
 * request. run_cct settles options, output targets and measured points before the computation, so
 * a mistake in them costs no computing time. The diagram goes out through write_diagram, whose
 * status becomes the command's, and notes and timing go to the error stream.
 */
#include "cli/cct_command.hpp"

#include <ferrokin/diagrams/budget.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>

#include "cli/progress.hpp"
#include "cli/temperature_unit.hpp"

namespace ferrokin::cli {
namespace {

// The unit is read before the temperatures because they are converted with it, and start and
// finish are settled before the coolings because a rate needs both to become a time.
CctRequest cct_request(const CctOptions& options) {
  CctRequest request;
  request.steel = steel_from(options.steel);
  const TemperatureUnit unit = unit_option(options.unit);
  request.start_C = temperature_option("--start", options.start, unit);
  request.finish_C = temperature_option("--finish", options.finish, unit);
  // Equal temperatures are refused as well, since a cooling needs a positive span. The comparison
  // is in Celsius, while the message converts back so that the user sees the figures in the unit
  // they chose.
  if (!(request.start_C > request.finish_C)) {
    throw UsageError{"--start " + shortest_text(in_unit(request.start_C, unit)) + " " +
                     unit_symbol(unit) + " does not lie above --finish " +
                     shortest_text(in_unit(request.finish_C, unit)) + " " + unit_symbol(unit)};
  }
  // The flags are tested instead of the texts, because an option given with an empty value must
  // still count as given. It then reaches list_option, which refuses the empty entry, instead of
  // silently falling back to the default times.
  if (options.times_given && options.rates_given) {
    throw UsageError{"--rates: give either --times or --rates, not both"};
  }
  const char* option = options.rates_given ? "--rates" : "--times";
  const char* unit_of_value = options.rates_given ? " K/s" : " s";
  // With neither option given, the list is the one a fresh CctRequest carries. It is a copy, so
  // clearing request.cooling_times below does not empty it.
  const std::vector<double> given = options.rates_given   ? list_option("--rates", options.rates)
                                    : options.times_given ? list_option("--times", options.times)
                                                          : request.cooling_times;
  if (given.size() > kMaxCoolingTimes) {
    throw UsageError{std::string(option) + ": " + std::to_string(given.size()) +
                     " coolings, at most " + std::to_string(kMaxCoolingTimes)};
  }
  request.cooling_times.clear();
  // Values keep the order they were given in. From 800 C to 300 C a rate of 10 K/s becomes a time
  // of 50 s, as does 18 F/s with --unit F; a value of --times is passed on unchanged.
  for (const double value : given) {
    // Checked before the conversion below, because a rate of 0 has no finite cooling time.
    if (!(value > 0.0)) {
      throw UsageError{std::string(option) + ": " + shortest_text(value) + unit_of_value +
                       " is not above 0"};
    }
    // A rate is the mean over the cooling, as the CSV's cooling_rate_K_per_s.
    request.cooling_times.push_back(
        options.rates_given
            ? cooling_time_at_rate(request.start_C, request.finish_C, in_kelvin(value, unit))
            : value);
  }
  request.fractions = fractions_option(options.fractions);
  request.fraction_of = fraction_of_option(options.fraction_of);
  request.search = search_option(options.search);
  // Only finiteness is checked here; the request as a whole goes through validate in run_cct.
  request.max_step = number_option("--max-step-K", options.max_step);
  request.phases = phases_option(options.phases);
  request.ae3 = ae3_option(options.ae3);
  return request;
}

}  // namespace

void add_cct(CLI::App& app, CctOptions& options) {
  CLI::App* command = app.add_subcommand(
      "cct",
      "CCT diagram: linear coolings from start to finish in the given times, the bainite alone and "
      "(--phases all) every product with its hardness");
  command->allow_extras();
  add_steel_options(*command, options.steel);
  command
      ->add_option("--start", options.start, with_default("start temperature in C", options.start))
      ->type_name("C");
  command
      ->add_option("--finish", options.finish,
                   with_default("finish temperature in C", options.finish))
      ->type_name("C");
  // options.times is empty until the option is used, so the help quotes the library's list where
  // the other options quote their own text. The callback records that the option occurred, which
  // the text alone cannot show when it is empty.
  command
      ->add_option(
          "--times", options.times,
          with_default("cooling times from start to finish in s", list_text(kCctCoolingTimes)))
      ->type_name("S,S,...")
      ->each([&options](const std::string&) { options.times_given = true; });
  // Giving this together with --times is not refused by the parser but by cct_request, from the
  // two flags.
  command
      ->add_option("--rates", options.rates,
                   "instead of --times, the coolings by their mean rates from start to finish, "
                   "in K/s (F/s with --unit F)")
      ->type_name("R,R,...")
      ->each([&options](const std::string&) { options.rates_given = true; });
  command
      ->add_option("--fractions", options.fractions,
                   with_default("bainite fractions, 0 < f < 1", options.fractions))
      ->type_name("F,F,...");
  add_fraction_of_option(*command, options.fraction_of);
  add_search_option(*command, options.search);
  command
      ->add_option(
          "--max-step-K", options.max_step,
          with_default("largest temperature change of a cooling step in K", options.max_step))
      ->type_name("K");
  add_phases_options(*command, options.phases, options.ae3);
  add_threads_option(*command, options.threads);
  add_unit_option(*command, options.unit);
  add_output_options(*command, options.output, true);
}

// The measured points are read ahead of the computation, so that a bad file of points stops the
// command before the long part and before anything is written.
int run_cct(const CctOptions& options, std::ostream& out, std::ostream& err, bool terminal) {
  const CctRequest request = cct_request(options);
  const std::int32_t threads = threads_option(options.threads);
  const Targets targets = check_outputs(options.output);
  const std::vector<MeasuredPoint> measured = measured_points(options.output, targets, "cct", err);
  Progress progress(err, terminal, "cct");
  const std::string coolings = std::to_string(request.cooling_times.size()) +
                               (request.cooling_times.size() == 1 ? " cooling" : " coolings");
  // The lambda is called at once and bounds the ticker's life: it is destroyed when the diagram is
  // returned, or when an exception leaves, and so is gone before progress.clear() below.
  const CctDiagram diagram = [&] {
    const Progress::Ticker ticker(progress, "computing " + coolings);
    return compute([&] {
      // Weighed before any of it is computed, as the server weighs it.
      validate(request);
      // Thrown inside compute, so that a request that is too large takes the same path as an error
      // from validate or cct.
      if (const auto fault = budget_fault(cct_work(request))) {
        throw Error(ErrorKind::out_of_range, "budget", *fault);
      }
      return cct(request, threads);
    });
  }();
  progress.clear();
  // The test for emptiness must come first, as front() on an empty vector is undefined. Only the
  // first run is consulted, and the result is a warning: the diagram is still written.
  if (!diagram.runs.empty() && !diagram.runs.front().kinetics_in_range) {
    err << "ferrokin cct: warning: the kinetic law gives times that are not positive for this "
           "steel (its carbon lies beyond the law's range of validity, about 0.7 wt%); no "
           "fraction is told\n";
  }
  // write_diagram takes a plot function of the diagram alone, so the lambda carries the measured
  // points along. The status is kept and returned at the end, after the closing lines.
  const int status = write_diagram(
      targets, diagram, write_cct_csv, [&](const CctDiagram& d) { return cct_svg(d, measured); },
      cct_summary, "cct", out, err);
  // The request and the diagram hold Celsius, so this line repeats the main temperatures in the
  // chosen unit. The unit's text was already accepted in cct_request, so reading it again after
  // the output is written brings no new usage error.
  if (const TemperatureUnit unit = unit_option(options.unit); unit != TemperatureUnit::celsius) {
    err << "ferrokin cct: in " << unit_symbol(unit) << ": Ms "
        << temperature_text(diagram.ms_C, unit) << ", from "
        << temperature_text(request.start_C, unit) << " to "
        << temperature_text(request.finish_C, unit) << '\n';
  }
  if (terminal) {
    err << "ferrokin cct: " << coolings << " in " << significant_text(progress.seconds(), 3)
        << " s\n";
  }
  return status;
}

}  // namespace ferrokin::cli
