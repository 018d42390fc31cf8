#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/products/product_point.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "diagrams/quench_products.hpp"

namespace ferrokin {
namespace {

constexpr const char* kRoutine = "end_quench_curve";
constexpr std::size_t kMostDistances = 1000;
// Rows farther than this beyond the last read point (50 mm at the least) release their heat in
// coarser steps: it reaches the read points by conduction over at least this
// distance, some 14 s of diffusion (x^2 / a with a = 7e-6 m2/s), which
// smooths the timing of a few kelvin of cooling away.
constexpr double kNearRows_m = 0.010;

void check_distances(const EndQuenchRequest& request) {
  if (request.distances_m.empty() || request.distances_m.size() > kMostDistances) {
    throw Error(ErrorKind::out_of_range, kRoutine,
                std::to_string(request.distances_m.size()) + " distances, not 1 to " +
                    std::to_string(kMostDistances));
  }
  for (const double d : request.distances_m) {
    if (!(d > 0.0 && d < request.test.length_m)) {
      throw Error(ErrorKind::out_of_range, kRoutine,
                  "the distance " + shortest_text(d * 1000.0) + " mm lies outside the bar, 0 to " +
                      shortest_text(request.test.length_m * 1000.0) + " mm");
    }
  }
}

}  // namespace

EndQuenchCurve end_quench_curve(const EndQuenchRequest& request) {
  validate(request.steel);
  const std::array<double, 2> media{request.test.jet.medium_C, request.test.air.medium_C};
  check_coupling(request.coupling, media, kRoutine);
  check_distances(request);
  HeatConduction field(end_quench_problem(request.test), request.grid, request.coupling.steps);
  const std::vector<FieldPoint> read = end_quench_read_points(request.test, request.distances_m);

  const ProductModel model(request.steel, request.coupling.ae3);
  const CompositionTerms terms = composition_terms(request.steel.composition);
  const QuenchCoupling& coupling = request.coupling;
  // The standard's last distance at least, so that a point's hardness does
  // not depend on which other distances are asked for (up to 50 mm).
  const double farthest_m =
      std::max(end_quench_distances_m().back(),
               *std::max_element(request.distances_m.begin(), request.distances_m.end()));
  std::vector<FollowedPoint> row_points;
  for (const double z : field.along_centres_m()) {
    const double resample =
        z <= farthest_m + kNearRows_m ? coupling.max_step_K : coupling.release_step_K;
    row_points.emplace_back(ProductStepping{resample, coupling.release_step_K});
  }
  ProductRelease rows(model, std::move(row_points));
  HeatRelease* material = request.coupling.release ? &rows : nullptr;

  EndQuenchCurve curve;
  curve.steel = request.steel;
  curve.austenitise_C = request.test.austenitise_C;
  PointHistories& histories = curve.histories;
  std::vector<FollowedPoint> points(read.size(),
                                    FollowedPoint({coupling.max_step_K, coupling.max_step_K}));
  cool_down(
      field, material, read.size(), [&](std::size_t p) { return field.temperature_at(read[p]); },
      coupling.end_C,
      [&](double step_s) {
        for (std::size_t p = 0; p < read.size(); ++p) {
          const std::vector<double>& t = histories.temperature_C[p];
          points[p].follow(model, terms, t[t.size() - 2], t.back(), step_s);
        }
      },
      histories, kRoutine);
  for (std::size_t p = 0; p < read.size(); ++p) {
    points[p].finish(model, terms, request.test.jet.medium_C);
    curve.points.push_back(quenched_point(model, points[p], request.distances_m[p],
                                          histories.time_s, histories.temperature_C[p]));
  }
  curve.released_J = field.released_J();
  curve.heat_steps = field.steps_taken();
  return curve;
}

}  // namespace ferrokin
