/*
 * Turns the text options of a quench into a checked request, computes the section and hands the
 * results to the writer of outputs. Option values stay strings until section_request() reads them,
 * so defaults and typed values pass the same range checks. Lengths are checked in millimetres and
 * passed on in metres. add_quench() binds the options to the fields of a QuenchOptions, which must
 * therefore outlive the parsing and still hold its defaults when the help is built.
 */
#include "cli/quench_command.hpp"

#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/model/text.hpp>

namespace ferrokin::cli {
namespace {

constexpr double kMillimetresPerMetre = 1000.0;
// Sizes and coefficients the command takes: from a wire to a heavy section,
// from still air to an intense spray. A section as large as the largest in
// air takes the longest, about a minute.
constexpr double kSmallest_mm = 1.0;
// The bounds of the section size are inclusive and in mm, as typed; the division to metres comes
// after the check.
constexpr double kLargest_mm = 500.0;
constexpr double kLowest_h = 5.0;
constexpr double kHighest_h = 1.0e5;
// The part starts above 700 C, where the hardness takes its cooling rate.
constexpr double kLowestStart_C = 700.0;
constexpr double kHighestStart_C = 1300.0;
// The medium: from a cold brine to a warm oil. The part is followed until it
// lies below 100 C, so a hot bath (austempering, martempering) is not a
// quench this command follows: `ferrokin path` follows such a history.
constexpr double kColdestMedium_C = -20.0;
constexpr double kHottestMedium_C = 80.0;
// The lower bound is 0, which is also the default: no time in air before the quench.
constexpr double kLongestTransfer_s = 600.0;
constexpr std::int32_t kFewestCells = 4;
constexpr std::int32_t kMostCells = 400;

SectionRequest section_request(const QuenchOptions& options) {
  SectionRequest request;
  request.steel = steel_from(options.steel);
  // The two are equal when both are missing or both are given, and each case is an error. Inside,
  // an empty diameter means that both are missing, which picks the message.
  if (options.diameter.empty() == options.thickness.empty()) {
    throw UsageError{options.diameter.empty()
                         ? "--diameter-mm or --thickness-mm: the size of the section is needed"
                         : "--thickness-mm: give either --diameter-mm or --thickness-mm, not both"};
  }
  const bool bar = !options.diameter.empty();
  request.shape = bar ? SectionShape::round_bar : SectionShape::plate;
  // The name, the text and the shape all follow `bar`, so a message names the option that was
  // typed. For example, --diameter-mm 25 passes 1 to 500 and becomes 25 / 1000 = 0.025 m.
  request.quench.size_m =
      bounded_option(bar ? "--diameter-mm" : "--thickness-mm",
                     bar ? options.diameter : options.thickness, kSmallest_mm, kLargest_mm, "mm") /
      kMillimetresPerMetre;
  if (options.h.empty()) {
    throw UsageError{"--h: the heat-transfer coefficient of the medium is needed"};
  }
  request.quench.medium.heat_transfer_W_per_m2K =
      bounded_option("--h", options.h, kLowest_h, kHighest_h, "W/(m2 K)");
  request.quench.medium.medium_C =
      bounded_option("--medium-C", options.medium, kColdestMedium_C, kHottestMedium_C, "C");
  request.quench.start_C =
      bounded_option("--austenitise-C", options.austenitise, kLowestStart_C, kHighestStart_C, "C");
  request.quench.transfer_s =
      bounded_option("--transfer-s", options.transfer, 0.0, kLongestTransfer_s, "s");
  // Read as a whole number: 24.5 is refused, not rounded.
  request.cells = whole_option("--cells", options.cells, kFewestCells, kMostCells);
  return request;
}

}  // namespace

void add_quench(CLI::App& app, QuenchOptions& options) {
  CLI::App* command = app.add_subcommand(
      "quench",
      "Products and hardness across a round bar or a plate quenched in a medium of a given "
      "heat-transfer coefficient");
  // Arguments left over do not make the parser throw; they stay with the subcommand for its caller
  // to look at.
  command->allow_extras();
  add_steel_options(*command, options.steel);
  command->add_option("--diameter-mm", options.diameter, "diameter of a long round bar in mm")
      ->type_name("MM");
  command->add_option("--thickness-mm", options.thickness, "thickness of a wide plate in mm")
      ->type_name("MM");
  command
      ->add_option("--h", options.h,
                   "heat-transfer coefficient of the medium in W/(m2 K), radiation included "
                   "(no quenchant is named: their coefficients vary with agitation and with the "
                   "surface temperature)")
      ->type_name("W/M2K");
  command
      ->add_option("--medium-C", options.medium,
                   with_default("temperature of the medium in C", options.medium))
      ->type_name("C");
  command
      ->add_option("--austenitise-C", options.austenitise,
                   with_default("austenitising temperature in C", options.austenitise))
      ->type_name("C");
  command
      ->add_option(
          "--transfer-s", options.transfer,
          with_default("time in still air from the furnace to the quench in s", options.transfer))
      ->type_name("S");
  command
      ->add_option("--cells", options.cells,
                   with_default("cells from the centre to the surface", options.cells))
      ->type_name("N");
  add_quench_outputs(*command, options.output,
                     "the temperature history of every cell to FILE (time_s and one column per "
                     "cell), as `ferrokin path` reads them");
}

int run_quench(const QuenchOptions& options, std::ostream& out, std::ostream& err) {
  const SectionRequest request = section_request(options);
  // Both the request and the targets are settled before the computation, so a wrong option or
  // output ends the command before the long part begins.
  const QuenchTargets targets = quench_targets(options.output);
  const QuenchedSection section = compute([&] { return quench_section(request); });
  // The plot is passed as a function and drawn only if --svg asks for it. The histories go by
  // pointer, so `section` has to live until this call returns.
  write_quench_outputs(
      targets, quenched_section_table(section), [&] { return quenched_section_svg(section); },
      NamedHistories{section_history_names(section), &section.histories}, "quench",
      quenched_section_summary(section), out, err);
  return 0;
}

}  // namespace ferrokin::cli
