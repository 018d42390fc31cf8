#include <ferrokin/model/error.hpp>
#include <ferrokin/model/heat/heat_flow.hpp>

#include <gtest/gtest.h>

#include "heat/semi_infinite_body.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ferrokin {
namespace {

using namespace semi_infinite;

constexpr HeatSteps kStudySteps{0.02, 1.2, 0.4, 2};

class SemiInfiniteBody : public ::testing::TestWithParam<Orientation> {};

// Halving the cells and the steps together quarters the error: second order
// in both, the graded grid, the Robin face and the damped start included.
TEST_P(SemiInfiniteBody, ErrorFallsAtSecondOrderInSpaceAndTime) {
  const Orientation& o = GetParam();
  HeatSteps steps = kStudySteps;
  std::vector<double> errors;
  for (std::int32_t cells = 20; cells <= 160; cells *= 2) {
    errors.push_back(analytic_error(semi_infinite_field(o, cells, steps)));
    steps = halved(steps);
  }
  EXPECT_LT(errors.front(), 0.25);  // K, at 20 cells and steps up to 0.4 s
  for (std::size_t k = 1; k < errors.size(); ++k) {
    EXPECT_GT(std::log2(errors[k - 1] / errors[k]), 1.85) << "level " << k;
  }
}

// With the grid fixed, halving the steps quarters their part of the error
// (against the same grid with steps 1/32 as long); taken fully implicit
// throughout instead, the scheme is first order and the test sees it.
TEST_P(SemiInfiniteBody, StepsConvergeAtTheOrderOfTheirTheta) {
  const Orientation& o = GetParam();
  for (const bool damped_throughout : {false, true}) {
    HeatSteps steps = kStudySteps;
    steps.damped_steps = damped_throughout ? 1 << 20 : 2;
    HeatSteps reference = steps;
    for (int k = 0; k < 5; ++k) {
      reference = halved(reference);
    }
    const Field exact = semi_infinite_field(o, 80, reference);
    std::vector<double> differences;
    for (int level = 0; level < 3; ++level) {
      differences.push_back(
          largest_difference(semi_infinite_field(o, 80, steps).temperature_C, exact.temperature_C));
      steps = halved(steps);
    }
    for (std::size_t k = 1; k < differences.size(); ++k) {
      const double order = std::log2(differences[k - 1] / differences[k]);
      if (damped_throughout) {
        EXPECT_NEAR(order, 1.0, 0.2) << "level " << k;
      } else {
        EXPECT_GT(order, 1.85) << "level " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orientations, SemiInfiniteBody,
                         ::testing::Values(Orientation{"PlanarAlong", Geometry::planar, true},
                                           Orientation{"PlanarAcross", Geometry::planar, false},
                                           Orientation{"CylinderAlong", Geometry::axisymmetric,
                                                       true}),
                         [](const auto& info) { return info.param.name; });

// ---- The end-quench bar itself, with the properties of EN 1993-1-2 and the
// radiation of its sides: the read points at 30 s converge at second order as
// the grid is refined (steps 1/16 of the default) and as the steps are
// (on the default grid).
std::vector<double> bar_at_30_s(const HeatGrid& grid, const HeatSteps& steps) {
  HeatConduction field(end_quench_problem(), grid, steps);
  while (field.step(30.0) > 0.0) {
  }
  std::vector<double> values;
  for (const FieldPoint& point : end_quench_read_points()) {
    values.push_back(field.temperature_at(point));
  }
  return values;
}

void expect_second_order(const std::vector<std::vector<double>>& runs) {
  const double coarse = largest_difference(runs[0], runs[1]);
  const double fine = largest_difference(runs[1], runs[2]);
  EXPECT_GT(std::log2(coarse / fine), 1.8) << coarse << " K, then " << fine << " K";
}

TEST(EndQuenchBar, ConvergesAtSecondOrderInSpace) {
  HeatSteps steps{};
  for (int k = 0; k < 4; ++k) {
    steps = halved(steps);
  }
  std::vector<std::vector<double>> runs;
  for (std::int32_t factor = 1; factor <= 4; factor *= 2) {
    runs.push_back(bar_at_30_s(HeatGrid{4 * factor, 24 * factor, 3.0, 12.0}, steps));
  }
  expect_second_order(runs);
}

TEST(EndQuenchBar, ConvergesAtSecondOrderInTime) {
  HeatSteps steps{0.04, 1.15 * 1.15, 4.0, 2};
  std::vector<std::vector<double>> runs;
  for (int level = 0; level < 3; ++level) {
    runs.push_back(bar_at_30_s(end_quench_grid(), steps));
    steps = halved(steps);
  }
  expect_second_order(runs);
}

// The jet starts exactly at the transfer time, and the steps start again
// there from the first step.
TEST(EndQuenchBar, StepsLandOnTheStartOfTheJet) {
  HeatConduction field(end_quench_problem(), end_quench_grid(), HeatSteps{});
  std::vector<double> times;
  while (field.step(6.0) > 0.0) {
    times.push_back(field.time_s());
  }
  const auto jet = std::find(times.begin(), times.end(), 5.0);
  ASSERT_NE(jet, times.end());
  EXPECT_NEAR(*(jet + 1) - 5.0, HeatSteps{}.first_s, 1e-12);
  EXPECT_EQ(times.back(), 6.0);
  EXPECT_EQ(field.step(6.0), 0.0);  // nothing left before until_s
}

// The air of the transfer takes a little heat from every face; then the jet
// cools the end far faster than the side 50 mm up loses heat to the air: the
// faces are cooled as the problem says.
TEST(EndQuenchBar, CoolsTheEndFirst) {
  HeatConduction field(end_quench_problem(), end_quench_grid(), HeatSteps{});
  while (field.step(5.0) > 0.0) {
  }
  for (const FieldPoint point :
       {FieldPoint{0.0, 0.0}, FieldPoint{0.0125, 0.05}, FieldPoint{0.0, 0.1}}) {
    EXPECT_LT(field.temperature_at(point), 850.0 - 5.0);
    EXPECT_GT(field.temperature_at(point), 850.0 - 25.0);
  }
  while (field.step(8.0) > 0.0) {
  }
  EXPECT_LT(field.temperature_at({0.0, 0.0}), field.temperature_at({0.0, 0.05}) - 300.0);
  EXPECT_GT(field.temperature_at({0.0125, 0.05}), 850.0 - 40.0);
}

// ---- Bad input is refused with the value and its limit named.
struct RefusalCase {
  std::string name;
  std::function<void(HeatProblem&, HeatGrid&, HeatSteps&)> spoil;
  std::string message;  // a part of the message
};

class HeatConductionRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HeatConductionRefuses, BadSettings) {
  HeatProblem problem = end_quench_problem();
  HeatGrid grid = end_quench_grid();
  HeatSteps steps;
  GetParam().spoil(problem, grid, steps);
  try {
    HeatConduction field(problem, grid, steps);
    FAIL() << "accepted";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::out_of_range);
    EXPECT_EQ(error.routine(), "HeatConduction");
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HeatConductionRefuses,
    ::testing::Values(
        RefusalCase{"NoLength", [](HeatProblem& p, HeatGrid&, HeatSteps&) { p.along_m = 0.0; },
                    "the size along must be a finite value above 0 m, not 0 m"},
        RefusalCase{"InfiniteRadius",
                    [](HeatProblem& p, HeatGrid&, HeatSteps&) { p.across_m = INFINITY; },
                    "not inf m"},
        RefusalCase{"HotStart", [](HeatProblem& p, HeatGrid&, HeatSteps&) { p.initial_C = 1600.0; },
                    "the initial temperature 1600 C lies outside -200 to 1500 C"},
        RefusalCase{"NegativeTransfer",
                    [](HeatProblem& p, HeatGrid&, HeatSteps&) { p.transfer_s = -1.0; }, "not -1 s"},
        RefusalCase{"NegativeJet",
                    [](HeatProblem& p, HeatGrid&, HeatSteps&) {
                      p.bottom.quench.heat_transfer_W_per_m2K = -5.0;
                    },
                    "bottom face in the quench must be a finite 0 W/(m2 K) or more, not -5"},
        RefusalCase{
            "Emissivity",
            [](HeatProblem& p, HeatGrid&, HeatSteps&) { p.outer.transfer.emissivity = 1.5; },
            "emissivity of the outer face in transfer 1.5 lies outside 0 to 1"},
        RefusalCase{"NaNMedium",
                    [](HeatProblem& p, HeatGrid&, HeatSteps&) { p.top.quench.medium_C = NAN; },
                    "the medium of the top face in the quench nan C"},
        RefusalCase{"ConstantWithoutConductivity",
                    [](HeatProblem& p, HeatGrid&, HeatSteps&) {
                      p.properties = {PropertyModel::constant, 7850.0, 0.0, 650.0};
                    },
                    "the conductivity must be"},
        RefusalCase{"NoCells", [](HeatProblem&, HeatGrid& g, HeatSteps&) { g.along_cells = 0; },
                    "the cells along must be 1 to 4096, not 0"},
        RefusalCase{"InvertedGrading",
                    [](HeatProblem&, HeatGrid& g, HeatSteps&) { g.across_grading = 0.5; },
                    "the grading across must be a finite 1 or more, not 0.5"},
        RefusalCase{"NoFirstStep", [](HeatProblem&, HeatGrid&, HeatSteps& s) { s.first_s = 0.0; },
                    "the first step must be"},
        RefusalCase{"ShrinkingSteps", [](HeatProblem&, HeatGrid&, HeatSteps& s) { s.growth = 0.9; },
                    "the growth of the steps must be a finite 1 or more, not 0.9"}),
    [](const auto& info) { return info.param.name; });

TEST(HeatConduction, RefusesPointsOutsideAndTimesBeyondItsLimit) {
  HeatConduction field(end_quench_problem(), end_quench_grid(), HeatSteps{});
  EXPECT_THROW(field.temperature_at({0.013, 0.01}), Error);
  EXPECT_THROW(field.temperature_at({0.01, -0.001}), Error);
  EXPECT_THROW(field.temperature_at({NAN, 0.01}), Error);
  EXPECT_THROW(field.step(NAN), Error);
  EXPECT_THROW(field.step(2.0 * kLongestHeatTime_s), Error);
  EXPECT_EQ(field.time_s(), 0.0);
  EXPECT_EQ(field.temperature_at({0.0125, 0.1}), 850.0);  // the corner, before any step
}

}  // namespace
}  // namespace ferrokin

namespace ferrokin {
namespace {

// ---- A plate and a round bar quenched in a medium, with constant
// properties: late in the quench the centre follows the first term of the
// series solution, theta / theta_i = C1 exp(-z1^2 Fo), with z1 the first root
// of z tan z = Bi (plate) or z J1(z) / J0(z) = Bi (bar), Bi = h L / k and L the
// half thickness or the radius (Carslaw and Jaeger 3.11, 7.7).
struct SectionCase {
  std::string name;
  bool round;
};

class SectionQuenchCentre : public ::testing::TestWithParam<SectionCase> {};

double first_root(const std::function<double(double)>& f, double low, double high) {
  for (int k = 0; k < 200; ++k) {
    const double middle = 0.5 * (low + high);
    (f(low) * f(middle) <= 0.0 ? high : low) = middle;
  }
  return 0.5 * (low + high);
}

TEST_P(SectionQuenchCentre, FollowsTheSeriesSolution) {
  const bool round = GetParam().round;
  constexpr double kHalf_m = 0.01;
  constexpr double kK = 30.0;
  constexpr double kRhoC = 7850.0 * 650.0;
  constexpr double kBiot = 1.0;
  SectionQuench quench;
  quench.size_m = 2.0 * kHalf_m;
  quench.start_C = 850.0;
  quench.medium = SurfaceCooling{kBiot * kK / kHalf_m, 0.0, 20.0};
  HeatProblem problem = round ? round_bar_problem(quench) : plate_problem(quench);
  problem.properties = {PropertyModel::constant, 7850.0, kK, 650.0};
  HeatConduction field(problem, HeatGrid{40, 1, 4.0, 1.0}, HeatSteps{0.01, 1.1, 0.1, 2});
  const double fourier = 1.0;
  const double until_s = fourier * kHalf_m * kHalf_m * kRhoC / kK;
  while (field.step(until_s) > 0.0) {
  }
  double z1;
  double c1;
  if (round) {
    z1 = first_root(
        [](double z) { return z * std::cyl_bessel_j(1.0, z) - kBiot * std::cyl_bessel_j(0.0, z); },
        0.1, 2.4);
    const double j0 = std::cyl_bessel_j(0.0, z1);
    const double j1 = std::cyl_bessel_j(1.0, z1);
    c1 = 2.0 / z1 * j1 / (j0 * j0 + j1 * j1);
  } else {
    z1 = first_root([](double z) { return z * std::sin(z) - kBiot * std::cos(z); }, 0.1, 1.5);
    c1 = 4.0 * std::sin(z1) / (2.0 * z1 + std::sin(2.0 * z1));
  }
  const double centre_C = 20.0 + 830.0 * c1 * std::exp(-z1 * z1 * fourier);
  EXPECT_NEAR(field.temperature_at({0.0, 0.005}), centre_C, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Sections, SectionQuenchCentre,
                         ::testing::Values(SectionCase{"Plate", false},
                                           SectionCase{"RoundBar", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ferrokin
