#include "transform/cool2.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "run/cooling_run.hpp"
#include "support/string_sink.hpp"

namespace ferrokin {
namespace {

const AlloyComposition kSteel{0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};  // wt%
constexpr double kGrainSize = 50.0;                                // micrometres
const std::string kMaximumReached = "  MAXIMUM VOLUME FRACTION REACHED\n";

// Heat treatment 3's path: 21 equal steps.
CoolingPath Linear(double start_celsius, double finish_C, double seconds) {
  return linear_cooling(273.0 + start_celsius, 273.0 + finish_C, seconds, kLinearCoolingSteps);
}

// Heat treatment 4's path: the rows of a schedule file, 20 points per interval.
CoolingPath FromRows(const std::vector<ScheduleRow>& rows) {
  return schedule_path(rows, 20);
}

struct Cooled {
  CoolingTrace trace;
  std::string console;
  std::vector<std::string> trace_lines;
};

// The cooling with the records the cooling run writes from its trace.
Cooled Cool(const CoolingPath& path, double austenite_fraction = 1.0) {
  testing::StringSink console;
  testing::StringSink trace_file;
  RecordWriter console_writer(console);
  RecordWriter trace_writer(trace_file);
  Cooled c;
  c.trace = cool2(kSteel, kGrainSize, kModelConstants, austenite_fraction, path);
  write_cooling_trace(console_writer, trace_writer, c.trace);
  c.console = console.text;
  std::istringstream lines(trace_file.text);
  for (std::string line; std::getline(lines, line);) {
    c.trace_lines.push_back(line);
  }
  return c;
}

TEST(Cool2, OneStepCoolingTakesTwentyOneEqualSteps) {
  const Cooled c = Cool(Linear(800, 20, 100));
  ASSERT_EQ(c.trace.step_count, 21);
  for (int j = 0; j < 21; ++j) {
    EXPECT_EQ(c.trace.temperature_C[j], 800.0 - 39.0 * j) << "step " << j + 1;
    EXPECT_EQ(c.trace.time[j], 5.0 * j) << "step " << j + 1;
  }
}

TEST(Cool2, BainiteAtTheFirstStepStartsFromTheFirstFineGridPoint) {
  // dt is 0 at the first step, so the target time is the time equivalent of
  // nothing formed, 0: the coarse search stops at 0.01, the fine one at 0.0001.
  const Cooled c = Cool(Linear(450, 20, 100), 0.8);
  EXPECT_EQ(c.trace.fraction[0], (0.01 - 0.01 + 0.0001 * 1) * 0.8);
  EXPECT_EQ(c.trace_lines.front().size(), 90u);  // three reals and the step number
  EXPECT_EQ(c.trace_lines.front().substr(79), "          1");
}

TEST(Cool2, StepsAboveBsFormNothingAndCarryTheirU) {
  // Cool to 450 C, then heat back above Bs: the hot steps write no trace record,
  // record no bainite and keep the u of the last step that evaluated one.
  const Cooled c = Cool(FromRows({{0, 450}, {100, 440}, {200, 800}}));
  ASSERT_EQ(c.trace.step_count, 41);
  const int last = 40;
  ASSERT_EQ(c.trace.xto400[last], 0.0);
  EXPECT_EQ(c.trace.fraction[last], 0.0);
  int hot_steps = 0;
  double carried_u = 0.0;
  for (int j = 0; j <= last; ++j) {
    if (c.trace.xto400[j] == 0.0) {
      ++hot_steps;
      EXPECT_EQ(c.trace.u[j], carried_u) << "step " << j + 1;
      EXPECT_EQ(c.trace.fraction[j], 0.0);
    } else {
      carried_u = c.trace.u[j];
      EXPECT_GT(c.trace.fraction[j], 0.0);
    }
  }
  EXPECT_GT(hot_steps, 0);
  // Heating shrinks vmax below the fraction already formed before Bs is passed:
  // those steps still write their trace record and then reach the maximum.
  int trace_records = 0;
  std::string maxima;
  for (const std::string& line : c.trace_lines) {
    if (line + "\n" == kMaximumReached) {
      maxima += kMaximumReached;
    } else {
      ++trace_records;
    }
  }
  EXPECT_EQ(trace_records, 41 - hot_steps);
  EXPECT_EQ(c.console, maxima);
}

TEST(Cool2, ATinyOrNegativeMaximumStopsAtOnce) {
  // At 555 C this steel's lever rule gives a negative vmax: the trace record
  // comes first, then the maximum-reached record on the console and the trace.
  const Cooled c = Cool(FromRows({{0, 555}}));
  ASSERT_EQ(c.trace.step_count, 1);
  ASSERT_NE(c.trace.xto400[0], 0.0);
  EXPECT_EQ(c.trace.fraction[0], 0.0);
  EXPECT_EQ(c.console, kMaximumReached);
  ASSERT_EQ(c.trace_lines.size(), 2u);
  EXPECT_EQ(c.trace_lines[0].substr(79), "          1");
  EXPECT_EQ(c.trace_lines[1] + "\n", kMaximumReached);
}

TEST(Cool2, WorkingOutTheKineticsOncePerStepChangesNoBit) {
  const std::vector<CoolingPath> paths = {
      Linear(800, 20, 100), Linear(850, 200, 5000), Linear(600, 300, 1e6),
      FromRows({{0, 800}, {200, 600}, {600, 450}, {2000, 300}, {3000, 150}}),
      FromRows({{0, 450}, {100, 440}, {200, 800}, {300, 350}})};
  for (const CoolingPath& path : paths) {
    testing::StringSink split_out, whole_out;
    RecordWriter split_writer(split_out), whole_writer(whole_out);
    const CoolingTrace split = cool2(kSteel, kGrainSize, kModelConstants, 0.9, path);
    const CoolingTrace whole = cool2_whole_newf(kSteel, kGrainSize, kModelConstants, 0.9, path);
    write_cooling_trace(split_writer, split_writer, split);
    write_cooling_trace(whole_writer, whole_writer, whole);
    ASSERT_EQ(split.step_count, whole.step_count);
    for (int j = 0; j < split.step_count; ++j) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(split.fraction[j]),
                std::bit_cast<std::uint64_t>(whole.fraction[j]));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(split.u[j]), std::bit_cast<std::uint64_t>(whole.u[j]));
    }
    EXPECT_EQ(split_out.text, whole_out.text);
  }
}

}  // namespace
}  // namespace ferrokin
