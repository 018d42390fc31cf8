// The CCT diagram: each cooling is the continuous-cooling calculation of heat
// treatment 4 on the linear schedule, followed by the cooling run's table.
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/model/error.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <ferrokin/formats/csv.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/units.hpp>

#include "diagrams/csv_cells.hpp"
#include "support/step_by_step.hpp"
#include "thermo/pelm.hpp"
#include "transform/cool2.hpp"

namespace ferrokin {
namespace {

using testing::cell_value;
using testing::csv_cells;
using testing::same_bits;

const Steel kSteel{{0.4, 0, 2.0, 0, 0, 0, 0}, 50};

TEST(CoolingSubsteps, OneKelvinOrLessPerStepWithinTheSchedule) {
  struct Case {
    double start, finish;
    std::int32_t steps;
  };
  const Case cases[] = {
      {850, 20, 830}, {850.5, 20, 831}, {22, 20, 2},        {21, 20, 1},
      {20.5, 20, 1},  {1019, 20, 999},  {1500, -200, 1700},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cooling_substeps(c.start, c.finish, 1.0), c.steps) << c.start << " to " << c.finish;
  }
}

TEST(CctRun, TraceIsTheCoolingCalculationOfTheLinearScheduleToTheBit) {
  for (const double cooling_time : {10.0, 1000.0}) {
    SCOPED_TRACE(cooling_time);
    CctRequest request;
    request.steel = kSteel;
    request.cooling_times = {cooling_time};
    request.search = Search::exact;
    request.max_step = 1.0;
    const CctDiagram diagram = cct(request);
    const CctRun& run = diagram.runs.front();

    const std::vector<ScheduleRow> rows = {{0.0, 850.0}, {cooling_time, 20.0}};
    const CoolingTrace trace = cool2(kSteel.composition, kSteel.grain_size, kModelConstants, 1.0,
                                     schedule_path(rows, 830));
    ASSERT_EQ(run.trace.step_count, 831);
    ASSERT_EQ(trace.step_count, 831);
    // The cooling is followed as far as its table goes.
    for (std::size_t k = 0; k < 831; ++k) {
      if (k <= run.end_step()) {
        ASSERT_TRUE(same_bits(run.trace.fraction[k], trace.fraction[k])) << k;
      }
      ASSERT_TRUE(same_bits(run.trace.temperature_C[k], trace.temperature_C[k])) << k;
      ASSERT_TRUE(same_bits(run.trace.time[k], trace.time[k])) << k;
    }

    // What the CSV reports is read from that trace, through 17 digits.
    std::ostringstream text;
    write_cct_csv(text, diagram);
    const auto cells = csv_cells(text.str());
    ASSERT_EQ(cells.size(), 2u);
    const std::vector<std::string>& header = cells[0];
    const std::vector<std::string>& row = cells[1];
    auto column = [&](const std::string& name) {
      const auto at = std::find(header.begin(), header.end(), name);
      EXPECT_NE(at, header.end()) << name;
      return row[static_cast<std::size_t>(at - header.begin())];
    };
    const std::size_t end = run.end_step();
    EXPECT_TRUE(same_bits(cell_value(column("end_fraction")), trace.fraction[end]));
    EXPECT_TRUE(same_bits(cell_value(column("end_temperature_C")), trace.temperature_C[end]));
    EXPECT_TRUE(same_bits(cell_value(column("end_time_s")), trace.time[end]));
    EXPECT_TRUE(same_bits(cell_value(column("end_Ms_C")), run.table.residual_ms_C.back()));
    for (std::size_t f = 0; f < request.fractions.size(); ++f) {
      const std::string t = column("t_" + shortest_text(request.fractions[f]) + "_s");
      std::size_t first = 0;
      while (first <= end && trace.fraction[first] < request.fractions[f]) {
        ++first;
      }
      // Where the floor or the stepping uncertainty cannot tell, nothing is
      // reported as reached.
      if (first > end || run.reaching[f] != Reaching::reached) {
        EXPECT_EQ(t, "") << request.fractions[f];
      } else {
        EXPECT_TRUE(same_bits(cell_value(t), trace.time[first])) << request.fractions[f];
      }
    }
  }
}

TEST(CctDiagram, LongCoolingFormsBainiteShortOneStaysBelowTheFirstFraction) {
  CctRequest request;
  request.steel = kSteel;
  request.cooling_times = {30000, 10};  // the order given is the order reported
  request.fractions = {0.05, 0.5};
  const CctDiagram diagram = cct(request);
  const CctRun& slow = diagram.runs[0];
  const CctRun& fast = diagram.runs[1];
  EXPECT_TRUE(slow.reached[0]);
  EXPECT_TRUE(slow.reached[1]);
  EXPECT_EQ(slow.table.ending, CoolingEnding::retained_austenite);
  EXPECT_FALSE(fast.reached[0]);
  EXPECT_LT(fast.end_fraction(), 0.05);
  // The fast cooling ends where martensite starts, above the finish.
  EXPECT_EQ(fast.table.ending, CoolingEnding::martensite_starts);
  EXPECT_GT(fast.end_ms_C(), fast.end_C());
  EXPECT_GT(fast.end_C(), 20.0);

  ASSERT_EQ(diagram.critical.kind, CriticalCooling::Kind::bracketed);
  EXPECT_EQ(diagram.critical.cooling_time, 10.0);
  EXPECT_NE(cct_summary(diagram).find("critical cooling time 10 s"), std::string::npos);
}

TEST(CctDiagram, CriticalTimeWhenEveryOrNoCoolingReachesTheFirstFraction) {
  CctRequest request;
  request.steel = kSteel;
  request.cooling_times = {1000, 3000};
  request.fractions = {0.05};
  EXPECT_EQ(cct(request).critical.kind, CriticalCooling::Kind::none);
  request.cooling_times = {10, 30};
  const CctDiagram diagram = cct(request);
  EXPECT_EQ(diagram.critical.kind, CriticalCooling::Kind::longest);
  EXPECT_EQ(diagram.critical.cooling_time, 30.0);
  EXPECT_NE(cct_summary(diagram).find("at least 30 s"), std::string::npos);
}

// The cooling search finds the fraction reached on a grid of 0.0001 and keeps
// the first grid point beyond the target time, so every step at which bainite
// can grow adds at least 0.0001, however short the step. With steps of 1 K a
// cooling in a microsecond still ends with over 2 % bainite for this steel:
// below about 0.0001 per kelvin of the bainite range the CCT fractions measure
// the step count, not the cooling rate.
TEST(CctDiagram, EveryGrowingStepAddsAtLeastTheFineSearchStep) {
  const CctRun run = cct_run(kSteel, 850, 20, 1e-6, {0.01}, Search::exact, 1.0);
  ASSERT_TRUE(run.reached[0]);
  std::size_t growing = 0;
  for (std::size_t k = 1; k <= run.end_step(); ++k) {
    const double gain = run.trace.fraction[k] - run.trace.fraction[k - 1];
    if (gain != 0.0) {
      ++growing;
      EXPECT_GT(gain, 0.0001 * 0.999) << k;
    }
  }
  EXPECT_GT(growing, 200u);
  EXPECT_GT(run.end_fraction(), 0.02);
}

TEST(CctDiagram, OneThreadOrManyGiveTheSameTable) {
  CctRequest request;
  request.steel = {{0.2, 1.5, 1.5, 0, 0.3, 0, 0}, 30};
  request.cooling_times = {10, 100, 300, 1000, 3000};
  std::ostringstream one;
  std::ostringstream many;
  write_cct_csv(one, cct(request, 1));
  write_cct_csv(many, cct(request, 5));
  EXPECT_EQ(one.str(), many.str());
}

// The diagram's coolings share the work of each temperature and each Ms; the
// reference follows each cooling, its halved steps and the floor alone, one
// advance and one residual_ms at a time.
struct SharedCase {
  const char* name;
  Steel steel;
  double start, finish;  // C
  std::vector<double> times;
  double max_step;
  Search search;
  FractionOf fraction_of;
};

const SharedCase kSharedCases[] = {
    {"0.4C2Mn default",
     kSteel,
     850,
     20,
     {10, 100, 1000, 10000},
     2.0,
     Search::converged,
     FractionOf::specimen},
    {"0.4C2Mn exact 1 K",
     kSteel,
     850,
     20,
     {10, 300, 30000},
     1.0,
     Search::exact,
     FractionOf::specimen},
    {"4340 uneven steps",
     {{0.4, 0.2, 0.7, 1.8, 0.25, 0.8}, 50},
     850.5,
     20.3,
     {30, 3000},
     1.7,
     Search::exact,
     FractionOf::attainable},
    {"0.2C1.5Si1.5Mn",
     {{0.2, 1.5, 1.5, 0, 0.3}, 30},
     812.7,
     105.1,
     {100, 1000, 5000},
     3.3,
     Search::converged,
     FractionOf::attainable},
    {"0.9C beyond the law",
     {{0.9, 0, 0.5}, 50},
     900,
     20,
     {10, 1000},
     5.0,
     Search::exact,
     FractionOf::specimen},
};

double measure_of(const CoolingTrace& trace, std::size_t k, FractionOf of) {
  if (of == FractionOf::specimen) {
    return trace.fraction[k];
  }
  return trace.bainite_possible[k] != 0 && trace.vmax[k] > 0.0 ? trace.fraction[k] / trace.vmax[k]
                                                               : 0.0;
}

struct Alone {
  CoolingTrace trace;
  CoolingTable table;
  double end = 0.0;  // in the measure of the diagram's fractions
};

Alone cool_alone(const SharedCase& c, double time, std::int32_t substeps) {
  const std::vector<ScheduleRow> rows = {{0.0, c.start}, {time, c.finish}};
  const CoolingPath path = schedule_path(rows, substeps);
  Alone a;
  a.trace =
      testing::cool_step_by_step(c.steel.composition, c.steel.grain_size, 1.0, path, c.search);
  a.table = testing::table_step_by_step(thermo_at(c.steel.composition, path.front().temperature_K),
                                        1.0, a.trace, path.back().temperature_K - kCelsiusOffset);
  a.end = measure_of(a.trace, a.table.residual_ms_C.size() - 1, c.fraction_of);
  return a;
}

TEST(CctDiagram, SharingBetweenCoolingsChangesNoBit) {
  for (const SharedCase& c : kSharedCases) {
    CctRequest request;
    request.steel = c.steel;
    request.start_C = c.start;
    request.finish_C = c.finish;
    request.cooling_times = c.times;
    request.max_step = c.max_step;
    request.search = c.search;
    request.fraction_of = c.fraction_of;
    const std::int32_t substeps = cooling_substeps(c.start, c.finish, c.max_step);
    std::optional<double> floor;
    if (c.search == Search::exact) {
      floor = cool_alone(c, *std::min_element(c.times.begin(), c.times.end()) * kFloorTimeShare,
                         substeps)
                  .end;
    }
    std::vector<Alone> main;
    std::vector<double> uncertainty;
    for (const double t : c.times) {
      main.push_back(cool_alone(c, t, substeps));
      uncertainty.push_back(std::fabs(cool_alone(c, t, 2 * substeps).end - main.back().end));
    }
    for (const std::int32_t threads : {1, 2, 0}) {
      const CctDiagram diagram = cct(request, threads);
      ASSERT_EQ(diagram.runs.size(), c.times.size());
      for (std::size_t i = 0; i < c.times.size(); ++i) {
        const std::string what = std::string(c.name) + ", " + std::to_string(threads) +
                                 " threads, " + shortest_text(c.times[i]) + " s";
        const CctRun& run = diagram.runs[i];
        testing::ExpectSameToTableEnd(run.trace, run.table, main[i].trace, main[i].table, what);
        EXPECT_TRUE(same_bits(run.stepping_uncertainty, uncertainty[i])) << what;
        EXPECT_EQ(run.floor.has_value(), floor.has_value()) << what;
        if (floor && run.floor) {
          EXPECT_TRUE(same_bits(*run.floor, *floor)) << what;
        }
      }
    }
  }
}

// The default diagrams of five real steels: converged stepping, fractions
// resolved against the stepping uncertainty, a critical cooling named where
// the coolings tell it.
struct TypicalCase {
  const char* name;
  Steel steel;
  bool critical_named;
};

class TypicalSteelCooled : public ::testing::TestWithParam<TypicalCase> {};

TEST_P(TypicalSteelCooled, TheDefaultDiagramResolvesItsFractionsAndNamesWhatItCan) {
  CctRequest request;
  request.steel = GetParam().steel;
  const CctDiagram diagram = cct(request);
  std::ostringstream text;
  write_cct_csv(text, diagram);
  const auto cells = csv_cells(text.str());
  const std::vector<std::string>& header = cells[0];
  for (std::size_t r = 0; r < diagram.runs.size(); ++r) {
    const CctRun& run = diagram.runs[r];
    if (!run.kinetics_in_range) {
      EXPECT_EQ(run.reaching,
                std::vector<Reaching>(request.fractions.size(), Reaching::unresolved));
      continue;
    }
    for (std::size_t f = 0; f < request.fractions.size(); ++f) {
      // Reached where the end exceeds the fraction by more than the numerics' share.
      const double end = run.end_fraction();
      const Reaching expected =
          end - run.stepping_uncertainty >= request.fractions[f]  ? Reaching::reached
          : end + run.stepping_uncertainty < request.fractions[f] ? Reaching::not_reached
                                                                  : Reaching::unresolved;
      EXPECT_EQ(run.reaching[f], expected) << run.cooling_time << " s, " << request.fractions[f];
      EXPECT_EQ(run.reached[f].has_value(), expected == Reaching::reached);
    }
    EXPECT_FALSE(run.floor);  // the converged search has none
    // No time that is not positive or not finite stands in the table.
    for (std::size_t c = 0; c < header.size(); ++c) {
      if (header[c].rfind("t_", 0) == 0 && !cells[r + 1][c].empty()) {
        const double t = cell_value(cells[r + 1][c]);
        EXPECT_TRUE(t > 0.0 && std::isfinite(t)) << cells[r + 1][c];
      }
    }
  }
  EXPECT_EQ(diagram.critical.kind == CriticalCooling::Kind::bracketed, GetParam().critical_named)
      << cct_summary(diagram);
  if (GetParam().critical_named) {
    EXPECT_NE(cct_summary(diagram).find("critical cooling time " +
                                        shortest_text(diagram.critical.cooling_time) + " s"),
              std::string::npos);
    EXPECT_EQ(diagram.runs[diagram.critical.run].cooling_time, diagram.critical.cooling_time);
  }
}

TEST_P(TypicalSteelCooled, ACoolingInNoTimeFormsNoBainite) {
  CctRequest request;
  request.steel = GetParam().steel;
  request.cooling_times = {1e-6};
  const CctRun run = cct(request).runs.front();
  if (!run.kinetics_in_range) {
    // Beyond the law's carbon range its times are negative: nothing is told.
    EXPECT_EQ(std::string(GetParam().name), "C10Cr15");
    EXPECT_EQ(run.reaching.front(), Reaching::unresolved);
    return;
  }
  EXPECT_LT(run.end_fraction(), 1e-6);
  EXPECT_EQ(run.reaching.front(), Reaching::not_reached);
}

INSTANTIATE_TEST_SUITE_P(
    Steels, TypicalSteelCooled,
    ::testing::Values(TypicalCase{"Like4340", {{0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0}, 50}, true},
                      TypicalCase{"C04Mn2", {{0.4, 0, 2.0, 0, 0, 0, 0}, 50}, true},
                      TypicalCase{"C02Si15Mn15", {{0.2, 1.5, 1.5, 0, 0, 0, 0}, 50}, true},
                      TypicalCase{"C06Si2Mn13Cr03", {{0.6, 2.0, 1.3, 0, 0, 0.3, 0}, 50}, true},
                      TypicalCase{"C10Cr15", {{1.0, 0, 0, 0, 0, 1.5, 0}, 50}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CctDiagram, TheExactSearchesFloorLeavesFastCoolingsUnresolved) {
  // With the exact searches every growing step adds at least 0.0001: the same
  // steps in no time give the floor, and no fraction within it of the end
  // can be told.
  CctRequest request;
  request.steel = kSteel;
  request.search = Search::exact;
  request.cooling_times = {10, 10000};
  const CctDiagram diagram = cct(request);
  const CctRun& fast = diagram.runs[0];
  ASSERT_TRUE(fast.floor);
  EXPECT_GT(*fast.floor, 0.01);
  EXPECT_EQ(*diagram.runs[1].floor, *fast.floor);  // one floor for the diagram
  EXPECT_EQ(fast.reaching[0], Reaching::unresolved);
  EXPECT_FALSE(fast.reached[0]);
  EXPECT_EQ(diagram.runs[1].reaching[2], Reaching::reached);  // 0.5 after 10000 s
  EXPECT_NE(cct_summary(diagram).find("resolution"), std::string::npos);
  EXPECT_EQ(diagram.critical.kind, CriticalCooling::Kind::unresolved);
}

TEST(CctDiagram, FractionsOfTheAttainableBainiteAreOfVmaxAtEachStep) {
  CctRequest request;
  request.steel = kSteel;
  request.cooling_times = {1000};
  request.fractions = {0.1, 0.5};
  request.fraction_of = FractionOf::attainable;
  const CctRun run = cct(request).runs.front();
  for (std::size_t f = 0; f < request.fractions.size(); ++f) {
    if (!run.reached[f]) {
      continue;
    }
    const std::size_t k = run.reached[f]->step;
    EXPECT_GE(run.trace.fraction[k] / run.trace.vmax[k], request.fractions[f]);
    ASSERT_GT(k, 0u);
    EXPECT_LT(run.trace.fraction[k - 1] / run.trace.vmax[k - 1], request.fractions[f]);
  }
}

TEST(CctDiagram, RefusesRequestsOutsideItsRange) {
  CctRequest good;
  good.steel = kSteel;
  good.cooling_times = {10};
  std::vector<CctRequest> bad(7, good);
  bad[0].start_C = 20;  // not above the finish
  bad[1].finish_C = -300;
  bad[2].cooling_times = {};
  bad[3].cooling_times = {10, 0};
  bad[4].cooling_times = {10, 10};
  bad[5].fractions = {0.0};
  bad[6].fractions = {0.1, 0.1};  // two equal columns
  for (const CctRequest& request : bad) {
    EXPECT_THROW(cct(request), Error);
  }
  EXPECT_NO_THROW(cct(good));
}

}  // namespace
}  // namespace ferrokin
