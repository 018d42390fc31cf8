#include "cli/cct_command.hpp"

#include <ferrokin/csv.hpp>
#include <ferrokin/svg.hpp>
#include <ferrokin/table.hpp>

namespace ferrokin::cli {
namespace {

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
  request.fraction_of = fraction_of_option(options.fraction_of);
  request.search = search_option(options.search);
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
  command
      ->add_option("--times", options.times,
                   with_default("cooling times from start to finish in s", options.times))
      ->type_name("S,S,...");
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
  add_output_options(*command, options.output, true);
}

int run_cct(const CctOptions& options, std::ostream& out, std::ostream& err) {
  const CctRequest request = cct_request(options);
  const std::int32_t threads = threads_option(options.threads);
  const Targets targets = check_outputs(options.output);
  const std::vector<MeasuredPoint> measured = measured_points(options.output, targets, "cct", err);
  const CctDiagram diagram = compute([&] { return cct(request, threads); });
  if (!diagram.runs.empty() && !diagram.runs.front().kinetics_in_range) {
    err << "ferrokin cct: warning: the kinetic law gives times that are not positive for this "
           "steel (its carbon lies beyond the law's range of validity, about 0.7 wt%); no "
           "fraction is told\n";
  }
  return write_diagram(
      targets, diagram, write_cct_csv, [&](const CctDiagram& d) { return cct_svg(d, measured); },
      cct_summary, "cct", out, err);
}

}  // namespace ferrokin::cli
