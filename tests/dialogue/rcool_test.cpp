/*
 * Feeds short cooling schedules through rcool and schedule_path and compares the rows and expanded
 * points with values worked out by hand. Read is the common route: it parses the text, expands the
 * rows, and gathers times, temperatures and both end points in a Schedule. Each pair of
 * neighbouring rows makes 20 steps and shares its boundary row with the next pair, so n rows give
 * 20 * (n - 1) + 1 points. Temperatures go in as Celsius and come out as kelvin, by adding 273.
 */
#include "dialogue/rcool.hpp"
#include "shared/program_errors.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <ferrokin/model/error.hpp>

namespace ferrokin {
namespace {

// The rows read and the points heat treatment 4 expands them into.
struct Schedule {
  std::vector<ScheduleRow> rows;
  std::int32_t point_count = 0;
  std::vector<double> times;         // s
  std::vector<double> temperatures;  // K
  double start_temperature = 0.0;    // K
  double finish_temperature = 0.0;   // K
  double cooling_time = 0.0;         // s

  std::int32_t row_count() const { return static_cast<std::int32_t>(rows.size()); }
};

// front() and back() need at least one point, so the text must hold at least one complete row. An
// Error from reading or expanding passes through to the caller.
Schedule Read(const std::string& file) {
  std::istringstream in(file);
  Schedule s;
  s.rows = rcool(in, kScheduleSubsteps);
  for (const PathPoint& point : schedule_path(s.rows, kScheduleSubsteps)) {
    s.times.push_back(point.time);
    s.temperatures.push_back(point.temperature_K);
  }
  s.point_count = static_cast<std::int32_t>(s.times.size());
  s.start_temperature = s.temperatures.front();
  s.finish_temperature = s.temperatures.back();
  s.cooling_time = s.times.back();
  return s;
}

TEST(Rcool, TwoRowsGiveTwentyOnePointsOfTwentyKelvin) {
  const Schedule s = Read("0 800\n100 400\n");
  EXPECT_EQ(s.row_count(), 2);
  ASSERT_EQ(s.point_count, 21);
  for (int k = 0; k < 20; ++k) {
    // One step is (400 - 800) / 20 = -20 degrees and 100 / 20 = 5 s: k = 5 gives 800 - 100 + 273 =
    // 973 K at 25 s.
    EXPECT_EQ(s.temperatures[k], 800.0 - 20.0 * k + 273.0) << "point " << k + 1;
    EXPECT_EQ(s.times[k], 5.0 * k) << "point " << k + 1;
  }
  EXPECT_EQ(s.temperatures[20], 673.0);
  EXPECT_EQ(s.times[20], 100.0);
  EXPECT_EQ(s.start_temperature, 1073.0);
  EXPECT_EQ(s.finish_temperature, 673.0);
  EXPECT_EQ(s.cooling_time, 100.0);
}

TEST(Rcool, SuccessiveIntervalsFollowWithoutGap) {
  const Schedule s = Read("10 800\n30 700\n50 700\n");
  ASSERT_EQ(s.point_count, 41);
  // Steps here are 5 degrees and 1 s, so k = 19 gives 978 K at 29 s, one step short of the next
  // row.
  EXPECT_EQ(s.temperatures[19], 800.0 - 19 * 5.0 + 273.0);  // last point of interval 1
  EXPECT_EQ(s.times[19], 19 * 1.0 + 10.0);
  EXPECT_EQ(s.temperatures[20], 973.0);  // interval 2 starts at its row
  EXPECT_EQ(s.times[20], 30.0);
  for (int k = 20; k < 41; ++k) {  // equal temperatures: evenly spaced times
    EXPECT_EQ(s.temperatures[k], 973.0);
    EXPECT_EQ(s.times[k], 30.0 + (k - 20));
  }
  EXPECT_EQ(s.cooling_time, 50.0);  // the last row's time, not the duration
}

TEST(Rcool, OneRowIsOnePoint) {
  // Blanks around the values and a comma between them are both accepted as separators.
  const Schedule s = Read("  5, 600  \n");
  EXPECT_EQ(s.row_count(), 1);
  EXPECT_EQ(s.point_count, 1);
  EXPECT_EQ(s.temperatures[0], 873.0);
  EXPECT_EQ(s.times[0], 5.0);
}

TEST(Rcool, AHalfRowAtTheEndIsDropped) {
  // The third row has a time but no temperature when the text ends.
  EXPECT_EQ(Read("0 800\n100 400\n200\n").row_count(), 2);
}

TEST(Rcool, EachRowStartsOnAFreshLine) {
  // Two rows to a line: the second pair of every line is lost.
  const Schedule s = Read("0 800 50 600\n100 400 150 300\n");
  ASSERT_EQ(s.row_count(), 2);
  EXPECT_EQ(s.rows[1].time, 100.0);
  EXPECT_EQ(s.rows[1].temperature_C, 400.0);
}

TEST(Rcool, ARowMayContinueOnTheNextLines) {
  const Schedule s = Read("0\n\n800\n100,\n400\n");
  ASSERT_EQ(s.row_count(), 2);
  EXPECT_EQ(s.rows[0].temperature_C, 800.0);
  EXPECT_EQ(s.rows[1].time, 100.0);
}

TEST(Rcool, RepeatSuppliesAsManyValuesAsTheRowNeeds) {
  // 2*0 stands for two zeros, which fill both the time and the temperature of the first row.
  const Schedule s = Read("2*0\n100 400\n");
  ASSERT_EQ(s.row_count(), 2);
  EXPECT_EQ(s.rows[0].time, 0.0);
  EXPECT_EQ(s.rows[0].temperature_C, 0.0);
}

TEST(Rcool, ReadingStopsAfterOneHundredRows) {
  std::string file;
  for (int i = 0; i < 100; ++i) {
    file += std::to_string(i) + " 500\n";
  }
  file += "this line is never read\n";
  try {
    Read(file);
    FAIL() << "100 rows accepted";
  } catch (const Error& error) {
    // Refused for its size, not for the line after the hundredth row.
    EXPECT_EQ(error.kind(), program_error::bad_request);
    EXPECT_STREQ(error.what(),
                 "cooling schedule file \"cooling\": 100 rows need 1981 points; at most 1000 "
                 "points (50 rows) fit");
  }
}

TEST(Rcool, FiftyRowsFit) {
  std::string file;
  for (int i = 0; i < 50; ++i) {
    file += std::to_string(10 * i) + " " + std::to_string(800 - 10 * i) + "\n";
  }
  const Schedule s = Read(file);
  // 20 * 49 + 1 = 981; a 51st row would make 1001 points, past the limit of 1000.
  EXPECT_EQ(s.point_count, 981);
  EXPECT_EQ(s.finish_temperature, 800 - 490 + 273.0);
}

}  // namespace
}  // namespace ferrokin
