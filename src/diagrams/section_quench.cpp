/*
 * Quenches a round bar or a plate and reports the history, products and hardness of each cell
 * across it. The same set of followed points serves both ways of coupling: either they release
 * heat while cool_down runs, or they are led through the recorded histories afterwards. In both
 * cases each point is then finished and turned into a result.
 */
#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/products/product_point.hpp>
#include <ferrokin/model/text.hpp>

#include <array>

#include "diagrams/quench_products.hpp"

namespace ferrokin {
namespace {

constexpr const char* kRoutine = "quench_section";

}  // namespace

// Each cell of the section is a node group of its own, so the products that
// release the heat are those reported: no point is followed twice.
QuenchedSection quench_section(const SectionRequest& request) {
  validate(request.steel);
  // The end temperature has to lie far enough above both the quenching medium and that of the
  // transfer.
  const std::array<double, 2> media{request.quench.medium.medium_C,
                                    request.quench.transfer.medium_C};
  check_coupling(request.coupling, media, kRoutine);
  const HeatProblem problem = request.shape == SectionShape::round_bar
                                  ? round_bar_problem(request.quench)
                                  : plate_problem(request.quench);
  HeatConduction field(problem, HeatGrid{request.cells, 1, request.grading, 1.0},
                       request.coupling.steps);
  const ProductModel model(request.steel, request.coupling.ae3);
  const double step_K = request.coupling.max_step_K;
  // Both settings are max_step_K because these points are the ones reported; release_step_K is
  // checked but does not set any step here.
  ProductRelease nodes(model,
                       std::vector<FollowedPoint>(static_cast<std::size_t>(field.group_count()),
                                                  FollowedPoint({step_K, step_K})));
  // Without a release the heat flow gets null, and the nodes stay untouched until the loop further
  // down.
  HeatRelease* material = request.coupling.release ? &nodes : nullptr;
  const auto cells = static_cast<std::size_t>(field.across_cells());
  const std::span<const double> centres = field.across_centres_m();

  QuenchedSection section;
  section.steel = request.steel;
  section.shape = request.shape;
  section.quench = request.quench;
  PointHistories& histories = section.histories;
  // The callback is empty: the products either move inside the heat flow's steps or wait for the
  // finished histories.
  cool_down(
      field, material, cells, [&](std::size_t i) { return field.temperatures_C()[i]; },
      request.coupling.end_C, [](double) {}, histories, kRoutine);
  // Without the release the products follow the nodes' histories.
  std::span<FollowedPoint> points = nodes.points();
  const CompositionTerms terms = composition_terms(request.steel.composition);
  // With the release on, the points have already taken these steps, and following them again would
  // count the history twice.
  if (!request.coupling.release) {
    for (std::size_t i = 0; i < cells; ++i) {
      const std::vector<double>& t = histories.temperature_C[i];
      // Starts at 1 because each step runs between two neighbouring records.
      for (std::size_t k = 1; k < t.size(); ++k) {
        points[i].follow(model, terms, t[k - 1], t[k],
                         histories.time_s[k] - histories.time_s[k - 1]);
      }
    }
  }
  for (std::size_t i = 0; i < cells; ++i) {
    // Ends at the quenching medium's temperature, not the transfer's.
    points[i].finish(model, terms, request.quench.medium.medium_C);
    section.points.push_back(
        quenched_point(model, points[i], centres[i], histories.time_s, histories.temperature_C[i]));
  }
  section.heat_steps = field.steps_taken();
  return section;
}

}  // namespace ferrokin
