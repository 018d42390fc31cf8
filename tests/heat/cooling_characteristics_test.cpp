#include <ferrokin/model/error.hpp>
#include <ferrokin/model/heat/heat_flow.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ferrokin {
namespace {

struct CoolingCase {
  std::string name;
  std::function<double(double)> temperature_C;  // of the time in s
  double step_s;
  double end_s;
  double t8_5_s;            // NaN where never crossed
  double rate_700_C_per_s;  // NaN where never crossed
  double relative_tolerance;
};

class CoolingMeasures : public ::testing::TestWithParam<CoolingCase> {};

void expect_measure(double actual, double expected, double relative) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else {
    EXPECT_NEAR(actual, expected, relative * expected);
  }
}

TEST_P(CoolingMeasures, FromTheHistory) {
  const CoolingCase& c = GetParam();
  std::vector<double> times;
  std::vector<double> temperatures;
  for (double t = 0.0; t <= c.end_s + 1e-9; t += c.step_s) {
    times.push_back(t);
    temperatures.push_back(c.temperature_C(t));
  }
  const CoolingCharacteristics measures = cooling_characteristics(times, temperatures);
  expect_measure(measures.t8_5_s, c.t8_5_s, c.relative_tolerance);
  expect_measure(measures.rate_700_C_per_s, c.rate_700_C_per_s, c.relative_tolerance);
}

const double kTau = 20.0;  // s

INSTANTIATE_TEST_SUITE_P(
    Histories, CoolingMeasures,
    ::testing::Values(
        CoolingCase{"Linear", [](double t) { return 850.0 - 10.0 * t; }, 1.0, 80.0, 30.0, 10.0,
                    1e-12},
        // Newton cooling: t8/5 = tau ln(780 / 480), the rate at 700 C 680 / tau; the
        // rate from a parabola through rows 2 s apart.
        CoolingCase{"Newton", [](double t) { return 20.0 + 830.0 * std::exp(-t / kTau); }, 2.0,
                    200.0, kTau* std::log(780.0 / 480.0), 680.0 / kTau, 2e-3},
        // A hold above 500 C: no t8/5, a rate.
        CoolingCase{"HeldAbove500", [](double t) { return std::max(850.0 - 10.0 * t, 550.0); }, 1.0,
                    80.0, NAN, 10.0, 1e-12},
        // A rise after the first fall through 700 C does not move the crossing.
        CoolingCase{
            "Recalescence",
            [](double t) { return t < 20.0 ? 850.0 - 10.0 * t : 710.0 - 10.0 * (t - 30.0); }, 1.0,
            80.0, 30.0 + 21.0 - 5.0, 10.0, 1e-12},
        CoolingCase{"StartsBelow700", [](double t) { return 650.0 - t; }, 1.0, 10.0, NAN, NAN,
                    0.0}),
    [](const auto& info) { return info.param.name; });

TEST(CoolingMeasures, RefusesUnequalColumns) {
  const std::vector<double> times{0.0, 1.0};
  const std::vector<double> temperatures{850.0};
  EXPECT_THROW(cooling_characteristics(times, temperatures), Error);
}

// The read points of the end-quench bar: the standard's distances at 0.5 mm
// below the surface, each followed from the start; the farther from the
// quenched end, the slower the cooling.
TEST(EndQuenchReadPoints, CoolSlowerWithDistance) {
  const std::vector<FieldPoint> points = end_quench_read_points();
  ASSERT_EQ(points.size(), 15U);
  EXPECT_DOUBLE_EQ(points.front().along_m, 0.0015);
  EXPECT_DOUBLE_EQ(points.back().along_m, 0.050);
  for (const FieldPoint& point : points) {
    EXPECT_DOUBLE_EQ(point.across_m, 0.012);
  }
  HeatConduction field(end_quench_problem(), end_quench_grid(), HeatSteps{});
  const PointHistories histories = follow_points(field, points, 600.0);
  ASSERT_EQ(histories.temperature_C.size(), points.size());
  EXPECT_EQ(histories.time_s.front(), 0.0);
  EXPECT_EQ(histories.time_s.back(), 600.0);
  double previous_t8_5_s = 0.0;
  for (const auto& history : histories.temperature_C) {
    ASSERT_EQ(history.size(), histories.time_s.size());
    EXPECT_EQ(history.front(), 850.0);
    const CoolingCharacteristics measures = cooling_characteristics(histories.time_s, history);
    EXPECT_GT(measures.t8_5_s, previous_t8_5_s);
    previous_t8_5_s = measures.t8_5_s;
  }
}

}  // namespace
}  // namespace ferrokin
