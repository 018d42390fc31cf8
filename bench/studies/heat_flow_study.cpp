// The study behind the heat-flow solver's scheme and defaults
// (docs/heat-flow.md): its orders in space and time against the analytic
// semi-infinite body and on the end-quench bar itself, the error of the
// default grid and steps, the sensitivity to each boundary value, and the
// radial spread behind grouping the heat release by rows.
#include <ferrokin/model/heat/heat_flow.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "heat/semi_infinite_body.hpp"

using namespace ferrokin;
using namespace ferrokin::semi_infinite;

namespace {

// Each row halves the step or cell size of the row before, so the base-2 logarithm of the error
// ratio is the observed order: 0.08 K followed by 0.02 K gives 2.00. A previous error of 0 marks a
// table's first row, whose order stays blank.
void print_order_row(const char* label, double error, double previous) {
  if (previous > 0.0) {
    std::printf("| %s | %.3e | %.2f |\n", label, error, std::log2(previous / error));
  } else {
    std::printf("| %s | %.3e | |\n", label, error);
  }
}

// Starts at 0.02 s and grows by a factor of 1.2 up to 0.4 s. Both semi-infinite studies refine
// from here, so their rows can be compared.
HeatSteps study_steps() {
  return HeatSteps{0.02, 1.2, 0.4, 2};
}

// The first table measures the combined error of space and time against the analytic solution. The
// later two hold the grid fixed and compare with a much finer stepping, which leaves the error of
// the time steps alone.
void semi_infinite_orders() {
  const Orientation planar{"PlanarAlong", Geometry::planar, true};
  std::printf("\n### Semi-infinite body, h %.0f W/(m2 K), to %.0f s\n\n", kH, kEnd_s);
  std::printf("Cells and steps refined together (largest error at the cell centres):\n\n");
  std::printf("| cells along, steps | error (K) | order |\n|---|---|---|\n");
  HeatSteps steps = study_steps();
  double previous = 0.0;
  // Cells go 20, 40, 80, 160, 320 while the largest step goes from 0.4 to 0.025 s. Halving both
  // together lets the order column show the lower of the two orders once the errors are small.
  for (std::int32_t level = 0, cells = 20; level < 5; ++level, cells *= 2) {
    const double error = analytic_error(semi_infinite_field(planar, cells, steps));
    char label[64];
    std::snprintf(label, sizeof label, "%d, largest %.4g s", cells, steps.largest_s);
    print_order_row(label, error, previous);
    previous = error;
    steps = halved(steps);
  }
  // The second count, 1048576 damped steps, is there to outlast the run, so that theta stays 1 to
  // the end.
  for (const std::int32_t damped : {2, 1 << 20}) {
    std::printf(
        "\nSteps refined on 160 cells, against the same grid with steps 1/64 as long"
        " (%s):\n\n| largest step (s) | difference (K) | order |\n|---|---|---|\n",
        damped == 2 ? "theta 1/2 after two damped steps" : "theta 1 throughout");
    HeatSteps reference = study_steps();
    // The reference needs the same damping as the runs compared with it; otherwise the difference
    // would mix two time schemes.
    reference.damped_steps = damped;
    for (std::int32_t k = 0; k < 6; ++k) {
      reference = halved(reference);
    }
    // Exact only in time: this is a numerical result on the same 160 cells, with the largest step
    // down from 0.4 to 0.00625 s. The grid's error is common to both sides and largely cancels.
    const std::vector<double> exact = semi_infinite_field(planar, 160, reference).temperature_C;
    HeatSteps refined = study_steps();
    refined.damped_steps = damped;
    previous = 0.0;
    // Stops at a largest step of 0.05 s, still 8 times the reference's, so the reference's own
    // error hardly disturbs the order.
    for (std::int32_t level = 0; level < 4; ++level) {
      const double error =
          largest_difference(semi_infinite_field(planar, 160, refined).temperature_C, exact);
      char label[32];
      std::snprintf(label, sizeof label, "%.4g", refined.largest_s);
      print_order_row(label, error, previous);
      previous = error;
      refined = halved(refined);
    }
  }
}

// The end-quench bar at the read points at a time.
std::vector<double> bar_at(const HeatGrid& grid, const HeatSteps& steps, double until_s) {
  HeatConduction field(end_quench_problem(), grid, steps);
  // Each call advances the field by one step and returns 0 once until_s is reached, so the loop
  // needs no body.
  while (field.step(until_s) > 0.0) {
  }
  std::vector<double> values;
  for (const FieldPoint& point : end_quench_read_points()) {
    values.push_back(field.temperature_at(point));
  }
  return values;
}

// Changes the cell counts only and keeps the grid's other settings. A factor of 2 gives four times
// the cells.
HeatGrid scaled(const HeatGrid& grid, std::int32_t factor) {
  HeatGrid finer = grid;
  finer.across_cells *= factor;
  finer.along_cells *= factor;
  return finer;
}

// Nothing analytic is compared here: each run is set against the next finer one. If the error
// shrinks by a fixed factor per refinement, these differences shrink by the same factor, so their
// ratio still gives the order.
void end_quench_orders() {
  const double until_s = 30.0;
  std::printf("\n### End-quench bar, read points at %.0f s (EN 1993-1-2 properties)\n\n", until_s);
  std::printf(
      "Grids refined with steps 1/16 of the default (largest difference over the"
      " read points between a grid and the next):\n\n");
  std::printf("| grid (across x along) | difference to the next (K) | order |\n|---|---|---|\n");
  HeatSteps fine_steps{};
  // Four halvings make the steps 1/16 as long, to keep the time error small beside the grid
  // differences being measured.
  for (std::int32_t k = 0; k < 4; ++k) {
    fine_steps = halved(fine_steps);
  }
  const HeatGrid coarse{4, 24, 3.0, 12.0};
  std::vector<std::vector<double>> runs;
  for (std::int32_t level = 0; level < 4; ++level) {
    runs.push_back(bar_at(scaled(coarse, 1 << level), fine_steps, until_s));
  }
  double previous = 0.0;
  // The finest run has no finer partner, so four runs give three rows, and two orders. Each row is
  // labelled with the coarser grid of its pair.
  for (std::size_t level = 0; level + 1 < runs.size(); ++level) {
    const double difference = largest_difference(runs[level], runs[level + 1]);
    const HeatGrid grid = scaled(coarse, 1 << level);
    char label[32];
    std::snprintf(label, sizeof label, "%d x %d", grid.across_cells, grid.along_cells);
    print_order_row(label, difference, previous);
    previous = difference;
  }
  std::printf(
      "\nSteps refined on the default grid (first step, growth and largest step"
      " of each row, halved()):\n\n");
  std::printf("| largest step (s) | difference to the next (K) | order |\n|---|---|---|\n");
  // When steps grow by 1.15 each, successive pairs of them grow by 1.15 * 1.15, so the square is
  // the growth that suits a sequence with half as many steps.
  HeatSteps steps{0.04, 1.15 * 1.15, 4.0, 2};
  runs.clear();
  std::vector<double> largest;
  for (std::int32_t level = 0; level < 5; ++level) {
    runs.push_back(bar_at(end_quench_grid(), steps, until_s));
    // Kept for the labels, since steps has moved on to finer values by the time the rows are
    // printed.
    largest.push_back(steps.largest_s);
    steps = halved(steps);
  }
  // Without this reset the first row would show an order computed from the last grid difference.
  previous = 0.0;
  for (std::size_t level = 0; level + 1 < runs.size(); ++level) {
    const double difference = largest_difference(runs[level], runs[level + 1]);
    char label[32];
    std::snprintf(label, sizeof label, "%.4g", largest[level]);
    print_order_row(label, difference, previous);
    previous = difference;
  }
}

// The points keep the order of end_quench_read_points(), so an index also fits
// end_quench_distances_m().
struct Measures {
  std::vector<CoolingCharacteristics> points;
  std::int64_t steps = 0;
};

// Follows all read points through one run of 600 s. Their histories share a single time axis, and
// each is reduced to its cooling characteristics.
Measures quench(const HeatProblem& problem, const HeatGrid& grid, const HeatSteps& steps) {
  HeatConduction field(problem, grid, steps);
  const std::vector<FieldPoint> points = end_quench_read_points();
  const PointHistories histories = follow_points(field, points, 600.0);
  Measures measures;
  for (const auto& history : histories.temperature_C) {
    measures.points.push_back(cooling_characteristics(histories.time_s, history));
  }
  measures.steps = field.steps_taken();
  return measures;
}

void default_error() {
  std::printf(
      "\n### The defaults against a grid of 4 times the cells each way and steps 1/8"
      " as long\n\n");
  const Measures chosen = quench(end_quench_problem(), end_quench_grid(), HeatSteps{});
  HeatSteps fine_steps{};
  for (std::int32_t k = 0; k < 3; ++k) {
    fine_steps = halved(fine_steps);
  }
  // Four times the cells each way is 16 times the cells, and three halvings make the steps 1/8 as
  // long, so this run costs far more than the default one.
  const Measures reference = quench(end_quench_problem(), scaled(end_quench_grid(), 4), fine_steps);
  std::printf("Steps to 600 s: %lld (default), %lld (reference).\n\n",
              static_cast<long long>(chosen.steps), static_cast<long long>(reference.steps));
  std::printf(
      "| distance (mm) | t8/5 (s) | reference | diff. | rate at 700 C (K/s) | reference |"
      " diff. |\n|---|---|---|---|---|---|---|\n");
  const std::vector<double> distances = end_quench_distances_m();
  for (std::size_t p = 0; p < distances.size(); ++p) {
    const CoolingCharacteristics& a = chosen.points[p];
    const CoolingCharacteristics& b = reference.points[p];
    // The percentages are relative to the reference: a t8/5 of 10.1 s against 10.0 s prints
    // +1.00%, meaning the default grid cools too slowly there.
    std::printf("| %.1f | %.3f | %.3f | %+.2f%% | %.2f | %.2f | %+.2f%% |\n", distances[p] * 1000.0,
                a.t8_5_s, b.t8_5_s, 100.0 * (a.t8_5_s / b.t8_5_s - 1.0), a.rate_700_C_per_s,
                b.rate_700_C_per_s, 100.0 * (a.rate_700_C_per_s / b.rate_700_C_per_s - 1.0));
  }
}

// Every case starts from a fresh EndQuench and changes one boundary condition, so its distance
// from the first row is due to that condition alone.
void sensitivity() {
  std::printf("\n### Sensitivity of t8/5 (s) to each boundary value\n\n");
  const std::vector<double> distances = end_quench_distances_m();
  const std::vector<std::size_t> shown{0, 2, 7, 10, 14};  // 1.5, 5, 15, 30, 50 mm
  std::printf("| case |");
  for (const std::size_t p : shown) {
    std::printf(" %.1f mm |", distances[p] * 1000.0);
  }
  std::printf("\n|---|");
  for (std::size_t p = 0; p < shown.size(); ++p) {
    std::printf("---|");
  }
  std::printf("\n");
  struct Case {
    std::string label;
    EndQuench test;
  };
  std::vector<Case> cases;
  cases.push_back({"as chosen", EndQuench{}});
  for (const double factor : {0.5, 2.0, 4.0}) {
    EndQuench test;
    test.jet.heat_transfer_W_per_m2K *= factor;
    char label[48];
    // The label is made after the multiplication and so shows the coefficient actually used, not
    // the factor.
    std::snprintf(label, sizeof label, "jet %.0f W/(m2 K)", test.jet.heat_transfer_W_per_m2K);
    cases.push_back({label, test});
  }
  EndQuench no_transfer;
  no_transfer.transfer_s = 0.0;
  cases.push_back({"transfer 0 s", no_transfer});
  EndQuench no_radiation;
  no_radiation.air.emissivity = 0.0;
  cases.push_back({"no radiation", no_radiation});
  EndQuench more_air;
  more_air.air.heat_transfer_W_per_m2K = 20.0;
  cases.push_back({"air 20 W/(m2 K)", more_air});
  EndQuench insulated;
  // Replaces the air cooling as a whole: with no heat transfer and no emissivity, heat leaves
  // through the quenched end only.
  insulated.air = SurfaceCooling{0.0, 0.0, kRoomAir_C};
  cases.push_back({"side and top insulated", insulated});
  for (const Case& c : cases) {
    const Measures measures = quench(end_quench_problem(c.test), end_quench_grid(), HeatSteps{});
    std::printf("| %s |", c.label.c_str());
    for (const std::size_t p : shown) {
      std::printf(" %.2f |", measures.points[p].t8_5_s);
    }
    std::printf("\n");
  }
}

// How far the read point's temperature is from the axis and from the radius
// that halves the section (where a row's mass-weighted mean lies, near
// enough), at the same distance, when the read point falls through 700 C: what
// sharing one release per row (each_row) misplaces.
void radial_spread() {
  std::printf("\n### Across the bar when the read point falls through 700 C\n\n");
  std::printf(
      "| distance (mm) | time (s) | read point (C) | r = R/sqrt 2 (C) | axis (C) |\n"
      "|---|---|---|---|---|\n");
  const std::vector<FieldPoint> points = end_quench_read_points();
  const HeatGrid grid = end_quench_grid();
  for (const std::size_t p : {0, 2, 7, 10, 14}) {
    HeatConduction field(end_quench_problem(), grid, HeatSteps{});
    double before = field.temperature_at(points[p]);
    while (field.step(600.0) > 0.0) {
      const double now = field.temperature_at(points[p]);
      // Needs the temperature on both sides of the step to detect the crossing. There is no
      // interpolation: a step from 703 to 698 C stops the run, and the row shows the field at 698
      // C. If 700 C is not crossed, the row shows the state at 600 s.
      if (before > 700.0 && now <= 700.0) {
        break;
      }
      before = now;
    }
    // The area inside a radius grows with its square, so half the section lies within R / sqrt 2:
    // 8.84 mm for a radius of 12.5 mm.
    const double half_area_m = EndQuench{}.diameter_m / 2.0 / std::sqrt(2.0);
    std::printf("| %.1f | %.2f | %.1f | %.1f | %.1f |\n", points[p].along_m * 1000.0,
                field.time_s(), field.temperature_at(points[p]),
                field.temperature_at(FieldPoint{half_area_m, points[p].along_m}),
                field.temperature_at(FieldPoint{0.0, points[p].along_m}));
  }
}

// A stand-in for the transformations: 80 kJ/kg released evenly as a group
// cools from 700 to 600 C, never taken back.
class EvenRelease final : public HeatRelease {
 public:
  // One running total per group, all starting at zero. The totals persist, so an object serves one
  // run only, and groups must cover every index the field passes.
  explicit EvenRelease(std::int32_t groups) : released_(static_cast<std::size_t>(groups), 0.0) {}
  // Returns only what is new since the group's last call. Cooling to 650 C gives 40000 J/kg; going
  // on to 620 C raises the total to 64000 and returns 24000. Warming back to 660 C would lower the
  // total to 32000, so the result is held at 0 and the stored total stays.
  double release(const HeatReleaseStep& step) override {
    constexpr double kTotal = 80000.0;  // J/kg
    // The clamp gives nothing above 700 C and the full amount below 600 C, so a group's total
    // cannot pass kTotal.
    const double share = std::clamp((700.0 - step.end_C) / 100.0, 0.0, 1.0);
    double& so_far = released_[static_cast<std::size_t>(step.group)];
    const double q = std::max(share * kTotal - so_far, 0.0);
    so_far += q;
    return q;
  }

 private:
  std::vector<double> released_;
};

// Three runs on the same grid and steps: 0 without release, 1 with a release per row, 2 with one
// per node. The last two differ only in the grouping, so the gap between their columns is its
// effect.
void grouping() {
  std::printf(
      "\n### The release grouped by rows or node by node (stand-in: 80 kJ/kg from 700"
      " to 600 C)\n\n");
  std::printf(
      "| distance (mm) | t8/5 no release (s) | rows | nodes | rate at 700 C rows (K/s) |"
      " nodes |\n|---|---|---|---|---|---|\n");
  const std::vector<FieldPoint> points = end_quench_read_points();
  std::vector<PointHistories> runs;
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    HeatProblem problem = end_quench_problem();
    problem.groups = kind == 2 ? ReleaseGroups::each_node : ReleaseGroups::each_row;
    HeatConduction field(problem, end_quench_grid(), HeatSteps{});
    // Made anew for each run and after the field, because the number of groups depends on the
    // grouping chosen and the totals must start at zero.
    EvenRelease material(field.group_count());
    runs.push_back(follow_points(field, points, 600.0, kind == 0 ? nullptr : &material));
  }
  const std::vector<double> distances = end_quench_distances_m();
  for (const std::size_t p : {0, 2, 7, 10, 14}) {
    // The run index is the kind from the loop above, and p picks the read point within that run's
    // histories.
    const auto measure = [&](std::size_t run) {
      return cooling_characteristics(runs[run].time_s, runs[run].temperature_C[p]);
    };
    std::printf("| %.1f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", distances[p] * 1000.0,
                measure(0).t8_5_s, measure(1).t8_5_s, measure(2).t8_5_s,
                measure(1).rate_700_C_per_s, measure(2).rate_700_C_per_s);
  }
}

}  // namespace

// Each study builds its own fields and shares nothing with the others, so the order of the calls
// sets only the order of the printed sections.
int main() {
  std::printf("# Heat-flow study (bench/studies/heat_flow_study.cpp)\n");
  semi_infinite_orders();
  end_quench_orders();
  default_error();
  sensitivity();
  radial_spread();
  grouping();
  return 0;
}
