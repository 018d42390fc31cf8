#include <ferrokin/model/heat/heat_flow.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ferrokin {
namespace {

constexpr double kSpecificHeat = 500.0;  // J/(kg K)

// A stand-in for the transformations: the release a function of the step.
class StandIn final : public HeatRelease {
 public:
  explicit StandIn(std::function<double(const HeatReleaseStep&)> rule) : rule_(std::move(rule)) {}
  double release(const HeatReleaseStep& step) override {
    steps.push_back(step);
    return rule_(step);
  }
  std::vector<HeatReleaseStep> steps;

 private:
  std::function<double(const HeatReleaseStep&)> rule_;
};

// A closed body: no face loses heat.
HeatProblem closed_body(Geometry geometry, ReleaseGroups groups) {
  HeatProblem problem;
  problem.geometry = geometry;
  problem.across_m = 0.01;
  problem.along_m = 0.02;
  problem.initial_C = 300.0;
  problem.properties = {PropertyModel::constant, 7850.0, 40.0, kSpecificHeat};
  problem.groups = groups;
  return problem;
}

double heat_content_J(const HeatConduction& field) {
  double sum = 0.0;
  for (std::size_t n = 0; n < field.masses_kg().size(); ++n) {
    sum += field.masses_kg()[n] * kSpecificHeat * field.temperatures_C()[n];
  }
  return sum;
}

struct BalanceCase {
  std::string name;
  Geometry geometry;
  ReleaseGroups groups;
};

class ReleaseBalance : public ::testing::TestWithParam<BalanceCase> {};

// Heat released at one group in the first steps shows up in the field whole,
// and the conduction then spreads it to the cells far from it.
TEST_P(ReleaseBalance, HeatReleasedShowsUpInTheField) {
  const BalanceCase& c = GetParam();
  HeatConduction field(closed_body(c.geometry, c.groups), HeatGrid{6, 10, 2.0, 3.0}, HeatSteps{});
  const double before_J = heat_content_J(field);
  StandIn material([](const HeatReleaseStep& step) {
    return step.group == 0 && step.time_s <= 0.05 ? 20000.0 : 0.0;
  });
  while (field.step(30.0, &material) > 0.0) {
  }
  EXPECT_GT(field.released_J(), 0.0);
  EXPECT_NEAR(heat_content_J(field) - before_J, field.released_J(), 1e-9 * before_J);
  // The far corner has warmed: the heat moved.
  EXPECT_GT(field.temperatures_C().back(), 300.0 + 0.01);
  // Every group was asked at every step, in order.
  const auto groups = static_cast<std::size_t>(field.group_count());
  ASSERT_EQ(material.steps.size(), groups * static_cast<std::size_t>(field.steps_taken()));
  for (std::size_t k = 0; k < material.steps.size(); ++k) {
    EXPECT_EQ(material.steps[k].group, static_cast<std::int32_t>(k % groups));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Groupings, ReleaseBalance,
    ::testing::Values(BalanceCase{"PlanarNodes", Geometry::planar, ReleaseGroups::each_node},
                      BalanceCase{"CylinderNodes", Geometry::axisymmetric,
                                  ReleaseGroups::each_node},
                      BalanceCase{"CylinderRows", Geometry::axisymmetric, ReleaseGroups::each_row}),
    [](const auto& info) { return info.param.name; });

// A row group is handed its row's mass-weighted mean after the conduction of
// the step, and every cell of the row takes the same heat.
TEST(ReleaseGroups, ARowSharesItsMeanAndItsHeat) {
  HeatProblem problem = end_quench_problem();
  problem.properties = {PropertyModel::constant, 7850.0, 30.0, kSpecificHeat};
  HeatConduction field(problem, end_quench_grid(), HeatSteps{});
  const auto nx = static_cast<std::size_t>(field.across_cells());
  std::vector<double> row_before(nx);
  std::int32_t checked = 0;
  StandIn material([&](const HeatReleaseStep& step) {
    const auto row = static_cast<std::size_t>(step.group) * nx;
    double mass = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < nx; ++i) {
      mass += field.masses_kg()[row + i];
      sum += field.masses_kg()[row + i] * field.temperatures_C()[row + i];
    }
    EXPECT_NEAR(step.end_C, sum / mass, 1e-9);
    if (step.group == 3 && step.time_s > 6.0 && checked == 0) {
      for (std::size_t i = 0; i < nx; ++i) {
        row_before[i] = field.temperatures_C()[row + i];
      }
      checked = 1;
      return 1000.0;
    }
    return 0.0;
  });
  while (checked < 2 && field.step(10.0, &material) > 0.0) {
    if (checked == 1) {
      for (std::size_t i = 0; i < nx; ++i) {
        EXPECT_NEAR(field.temperatures_C()[3 * nx + i] - row_before[i], 1000.0 / kSpecificHeat,
                    1e-9);
      }
      checked = 2;
    }
  }
  EXPECT_EQ(checked, 2);
  EXPECT_EQ(field.group_count(), field.along_cells());
}

// Without a material model nothing is released; a model that releases nothing
// leaves the same bits.
TEST(ReleaseGroups, NoModelAndANullModelAgree) {
  HeatConduction without(end_quench_problem(), end_quench_grid(), HeatSteps{});
  HeatConduction with(end_quench_problem(), end_quench_grid(), HeatSteps{});
  StandIn nothing([](const HeatReleaseStep&) { return 0.0; });
  while (without.step(20.0) > 0.0) {
    with.step(20.0, &nothing);
  }
  EXPECT_EQ(without.released_J(), 0.0);
  ASSERT_EQ(without.steps_taken(), with.steps_taken());
  for (std::size_t n = 0; n < without.temperatures_C().size(); ++n) {
    ASSERT_EQ(without.temperatures_C()[n], with.temperatures_C()[n]) << n;
  }
}

// A fixed release at a temperature, once per node, in a cooled round bar with
// the properties of steel: each node gives off its heat when it first falls
// through 650 C, its history says when and the step it was given starts above
// and ends at or below 650 C; the total is that heat times the bar's mass.
TEST(ReleaseGroups, AFixedReleaseAtATemperature) {
  SectionQuench quench;
  quench.size_m = 0.02;
  quench.medium = SurfaceCooling{3000.0, 0.0, 20.0};
  HeatConduction field(round_bar_problem(quench), HeatGrid{12, 1, 2.0, 1.0}, HeatSteps{});
  constexpr double kHeat = 50000.0;  // J/kg
  std::vector<bool> done(static_cast<std::size_t>(field.group_count()), false);
  StandIn material([&](const HeatReleaseStep& step) {
    const auto g = static_cast<std::size_t>(step.group);
    if (done[g] || step.end_C > 650.0) {
      return 0.0;
    }
    EXPECT_GT(step.start_C, 650.0);
    done[g] = true;
    return kHeat;
  });
  const std::vector<FieldPoint> centre{{0.0, 0.005}};
  const PointHistories histories = follow_points(field, centre, 120.0, &material);
  for (const bool d : done) {
    EXPECT_TRUE(d);
  }
  double mass = 0.0;
  for (const double m : field.masses_kg()) {
    mass += m;
  }
  EXPECT_NEAR(field.released_J(), kHeat * mass, 1e-9 * kHeat * mass);
  // The centre rises again after falling through 650 C: recalescence.
  const std::vector<double>& centre_C = histories.temperature_C[0];
  bool fell = false;
  bool rose = false;
  for (std::size_t k = 1; k < centre_C.size(); ++k) {
    fell = fell || centre_C[k] <= 650.0;
    rose = rose || (fell && centre_C[k] > centre_C[k - 1]);
  }
  EXPECT_TRUE(rose);
}

}  // namespace
}  // namespace ferrokin
