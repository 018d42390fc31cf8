/*
 * Fills in heat problems for two kinds of quench: a cylinder with a jet on its bottom face, and a
 * bar or plate section cooled through its outer face. Each surface takes a pair of cooling
 * conditions, the transfer's first and the quench's second. The cylinder also gets a grid and a
 * set of points at which to read temperatures.
 */
#include <ferrokin/model/heat/heat_flow.hpp>

namespace ferrokin {
namespace {

constexpr double kReadDepth_m = 0.0005;  // the flats are ground 0.4-0.5 mm deep
// With both leading coefficients zero no heat crosses the face, so the room temperature here has
// no effect.
constexpr SurfaceCooling kInsulated{0.0, 0.0, kRoomAir_C};

}  // namespace

HeatProblem end_quench_problem(const EndQuench& test) {
  HeatProblem problem;
  problem.geometry = Geometry::axisymmetric;
  problem.across_m = test.diameter_m / 2.0;
  problem.along_m = test.length_m;
  problem.initial_C = test.austenitise_C;
  problem.transfer_s = test.transfer_s;
  problem.outer = {test.air, test.air};
  // The jet appears only here; the outer and top faces keep air in both entries.
  problem.bottom = {test.air, test.jet};
  problem.top = {test.air, test.air};
  problem.groups = ReleaseGroups::each_row;
  return problem;
}

HeatGrid end_quench_grid() {
  return HeatGrid{8, 48, 3.0, 12.0};
}

std::vector<double> end_quench_distances_m() {
  return {0.0015, 0.003, 0.005, 0.007, 0.009, 0.011, 0.013, 0.015,
          0.020,  0.025, 0.030, 0.035, 0.040, 0.045, 0.050};
}

std::vector<FieldPoint> end_quench_read_points(const EndQuench& test) {
  return end_quench_read_points(test, end_quench_distances_m());
}

std::vector<FieldPoint> end_quench_read_points(const EndQuench& test,
                                               std::span<const double> distances_m) {
  std::vector<FieldPoint> points;
  for (const double distance_m : distances_m) {
    // A diameter of 0.025 m puts the points 0.012 m from the axis; the diameter must exceed twice
    // the read depth to keep them inside.
    points.push_back(FieldPoint{test.diameter_m / 2.0 - kReadDepth_m, distance_m});
  }
  return points;
}

namespace {

// A section through a long bar or a wide plate: half of it across from the
// axis or the mid-plane, one cell along between insulated faces.
HeatProblem section_problem(Geometry geometry, const SectionQuench& quench) {
  HeatProblem problem;
  problem.geometry = geometry;
  problem.across_m = quench.size_m / 2.0;
  // No heat flows along between the insulated faces, so this only gives the single cell a length.
  problem.along_m = quench.size_m / 2.0;
  problem.initial_C = quench.start_C;
  problem.transfer_s = quench.transfer_s;
  problem.outer = {quench.transfer, quench.medium};
  problem.bottom = {kInsulated, kInsulated};
  problem.top = {kInsulated, kInsulated};
  problem.groups = ReleaseGroups::each_node;
  return problem;
}

}  // namespace

// Here size_m is the full diameter, halved to the radius.
HeatProblem round_bar_problem(const SectionQuench& quench) {
  return section_problem(Geometry::axisymmetric, quench);
}

// Here size_m is the full thickness, so the mid-plane acts as the line of symmetry.
HeatProblem plate_problem(const SectionQuench& quench) {
  return section_problem(Geometry::planar, quench);
}

}  // namespace ferrokin
