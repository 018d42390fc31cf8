/*
 * Turns the typed options of the end-quench command into a request for the library, and the result
 * into the outputs. Several options stay empty strings until given, which is how a default is told
 * from a typed value. Without --range one steel gives one curve; with it two corner compositions
 * give a band, and each case fills a request of its own. In both, the options and the output
 * targets are checked before the calculation starts, so a mistyped option costs no computing.
 * Distances are typed in millimetres and handed on in metres.
 */
#include "cli/jominy_command.hpp"

#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

namespace ferrokin::cli {
namespace {

constexpr double kMillimetresPerMetre = 1000.0;
constexpr std::size_t kMostDistances = 1000;
// The largest std::int32_t, so the bound itself still fits its type.
constexpr std::int32_t kMostSeed = 2147483647;

std::string millimetres_text(const std::vector<double>& metres) {
  std::vector<double> mm;
  for (const double m : metres) {
    mm.push_back(m * kMillimetresPerMetre);
  }
  return list_text(mm);
}

// Distances in metres, in the order typed, or the standard's when none are given. The bar's length
// comes from `test`, so that must be set up first. For example "1.5,3" gives 0.0015 and 0.003.
std::vector<double> distances_m(const JominyOptions& options, const EndQuench& test) {
  if (options.distances.empty()) {
    return end_quench_distances_m();
  }
  const std::vector<double> mm = list_option("--distances-mm", options.distances);
  if (mm.size() > kMostDistances) {
    throw UsageError{"--distances-mm: " + std::to_string(mm.size()) + " distances, at most " +
                     std::to_string(kMostDistances)};
  }
  std::vector<double> m;
  // The bounds are compared in millimetres, the unit typed, so that the message can quote both
  // numbers as the user knows them.
  const double length_mm = test.length_m * kMillimetresPerMetre;
  for (const double d : mm) {
    // Both ends are excluded: 0 is the quenched end itself and the full length is the far end.
    if (!(d > 0.0 && d < length_mm)) {
      throw UsageError{"--distances-mm: " + shortest_text(d) + " mm lies outside the bar, 0 to " +
                       shortest_text(length_mm) + " mm"};
    }
    m.push_back(d / kMillimetresPerMetre);
  }
  return m;
}

// A content of --range: MIN,MAX, or one value for both ends.
std::pair<double, double> content_range(const CompositionLimit& limit, const std::string& text) {
  const std::string option = std::string("--") + limit.symbol;
  // An element left out is absent from both corners, not free to vary.
  if (text.empty()) {
    return {0.0, 0.0};
  }
  const std::vector<double> ends = list_option(option, text);
  if (ends.size() > 2) {
    throw UsageError{option + ": " + in_quotes(text) + " is not MIN,MAX"};
  }
  for (const double end : ends) {
    if (!within(limit, end)) {
      throw UsageError{option + ": " + limit_fault(limit, end)};
    }
  }
  // Equal ends are refused here too; a fixed content is written as one value.
  if (ends.size() == 2 && !(ends[0] < ends[1])) {
    throw UsageError{option + ": the minimum " + shortest_text(ends[0]) +
                     " wt% does not lie below the maximum " + shortest_text(ends[1]) + " wt%"};
  }
  // With a single value front and back are the same element, so "0.2" gives 0.2 and 0.2, while
  // "0.2,0.4" gives 0.2 and 0.4.
  return {ends.front(), ends.back()};
}

// Builds both corners in one pass. The typed contents and kCompositionLimits share one order, so
// index i means the same element in both, and limit.field is the member pointer that picks it in
// either corner.
CompositionRange composition_range(const SteelOptions& options) {
  CompositionRange range;
  for (std::size_t i = 0; i < kCompositionLimits.size(); ++i) {
    const CompositionLimit& limit = kCompositionLimits[i];
    const auto [lean, rich] = content_range(limit, options.contents[i]);
    range.lean.*limit.field = lean;
    range.rich.*limit.field = rich;
  }
  return range;
}

// Needed with --range only, where steel_from cannot be used because a content may hold two
// numbers. The bound itself is refused: the size must lie strictly above kGrainSizeAbove.
double grain_size(const SteelOptions& options) {
  const double size = number_option("--grain-size", options.grain_size);
  if (!(size > kGrainSizeAbove)) {
    throw UsageError{"--grain-size: " + grain_size_fault(size)};
  }
  return size;
}

}  // namespace

// CLI11 keeps references to the strings in `options`, so the object must outlive the parsing. Its
// defaults must also be in place beforehand, since the help text quotes them.
void add_jominy(CLI::App& app, JominyOptions& options) {
  CLI::App* command = app.add_subcommand(
      "jominy",
      "End-quench (Jominy) curve: hardness and every product against the distance from the "
      "quenched end, read 0.5 mm below the surface; with --range the band of a composition range");
  // Stray arguments are collected instead of failing the parse, so that check_extras can name the
  // first one.
  command->allow_extras();
  add_steel_options(*command, options.steel);
  command
      ->add_option("--austenitise-C", options.austenitise,
                   with_default("austenitising temperature in C", options.austenitise))
      ->type_name("C");
  command
      ->add_option("--distances-mm", options.distances,
                   "distances from the quenched end in mm (default the standard's: " +
                       millimetres_text(end_quench_distances_m()) + ")")
      ->type_name("MM,MM,...");
  command->add_flag("--range", options.range,
                    "the band of a composition range: each content MIN,MAX (or one value); "
                    "the lean and rich corners and a seeded sample inside the range");
  // The default shown comes from a fresh request, and the string stays empty, so the help and the
  // value used cannot drift apart.
  command
      ->add_option("--samples", options.samples,
                   "with --range: steels drawn inside the range (default " +
                       std::to_string(EndQuenchBandRequest{}.samples) + ")")
      ->type_name("N");
  command
      ->add_option("--seed", options.seed,
                   "with --range: the seed of the sample (default " +
                       std::to_string(EndQuenchBandRequest{}.seed) + ")")
      ->type_name("N");
  add_threads_option(*command, options.threads);
  add_quench_outputs(*command, options.output,
                     "the read points' temperature histories to FILE (time_s and one column "
                     "per distance), as `ferrokin path` reads them; the single curve only");
}

int run_jominy(const JominyOptions& options, std::ostream& out, std::ostream& err) {
  EndQuench test;
  test.austenitise_C = bounded_option("--austenitise-C", options.austenitise,
                                      kLowestAustenitiseCelsius, kHighestAustenitiseCelsius, "C");
  const std::vector<double> distances = distances_m(options, test);
  if (!options.range) {
    // Both strings are empty unless typed, so any text here means an option that would have no
    // effect on a single curve.
    for (const auto& [option, text] :
         {std::pair{"--samples", &options.samples}, std::pair{"--seed", &options.seed}}) {
      if (!text->empty()) {
        throw UsageError{std::string(option) + ": only with --range"};
      }
    }
    EndQuenchRequest request;
    request.steel = steel_from(options.steel);
    request.test = test;
    request.distances_m = distances;
    // Called for its check alone: a bad --threads is refused here as well, although the single
    // curve takes no thread count.
    threads_option(options.threads);
    const QuenchTargets targets = quench_targets(options.output);
    // A refusal by the library becomes a UsageError in compute, and so ends with the status of a
    // wrong command line.
    const EndQuenchCurve curve = compute([&] { return end_quench_curve(request); });
    write_quench_outputs(
        targets, end_quench_table(curve), [&] { return end_quench_svg(curve); },
        NamedHistories{end_quench_history_names(curve), &curve.histories}, "jominy",
        end_quench_summary(curve), out, err);
    return 0;
  }
  if (!options.output.histories.empty()) {
    throw UsageError{"--histories: the histories of a single curve only, not with --range"};
  }
  EndQuenchBandRequest request;
  request.range = composition_range(options.steel);
  request.grain_size = grain_size(options.steel);
  request.test = test;
  request.distances_m = distances;
  // Left alone, the request keeps its own default number of samples; 0 is accepted.
  if (!options.samples.empty()) {
    request.samples = whole_option("--samples", options.samples, 0, kMostBandSamples);
  }
  if (!options.seed.empty()) {
    // The lower bound of 0 is what makes the cast to an unsigned type harmless.
    request.seed = static_cast<std::uint64_t>(whole_option("--seed", options.seed, 0, kMostSeed));
  }
  const std::int32_t threads = threads_option(options.threads);
  const QuenchTargets targets = quench_targets(options.output);
  const EndQuenchBand band = compute([&] { return end_quench_band(request, threads); });
  // No histories are passed, in keeping with the refusal of --histories above.
  write_quench_outputs(
      targets, end_quench_band_table(band), [&] { return end_quench_band_svg(band); },
      NamedHistories{}, "jominy --range", end_quench_band_summary(band), out, err);
  return 0;
}

}  // namespace ferrokin::cli
