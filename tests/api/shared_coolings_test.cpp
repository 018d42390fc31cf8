// Coolings followed together (cool_all) and their tables made together
// (cooling_tables) against each cooling followed one advance at a time and
// its table one residual_ms at a time: the sharing changes no bit.
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/cooling_table.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ferrokin/model/thermo.hpp>
#include <ferrokin/model/units.hpp>

#include "support/error_check.hpp"
#include "support/step_by_step.hpp"

namespace ferrokin {
namespace {

using testing::cool_step_by_step;
using testing::ExpectSameTable;
using testing::ExpectSameTrace;
using testing::table_step_by_step;

struct Family {
  std::string name;
  AlloyComposition composition;
  double grain_size = 50.0;
  double austenite_fraction = 1.0;  // below 1: intercritically annealed
  double start = 850.0;             // C
  double finish = 20.0;             // C
  std::vector<double> times;        // s
  std::vector<std::int32_t> steps;  // substeps, each with every time
};

// Linear coolings of one family: every time in every number of steps, a
// schedule that holds its temperature and rises again, and heat treatment 3's
// 21 steps.
std::vector<CoolingPath> paths_of(const Family& f) {
  std::vector<CoolingPath> paths;
  for (const std::int32_t n : f.steps) {
    for (const double t : f.times) {
      const ScheduleRow rows[] = {{0.0, f.start}, {t, f.finish}};
      paths.push_back(schedule_path(rows, n));
    }
  }
  const ScheduleRow wandering[] = {{0, f.start}, {50, 450},  {60, 470},
                                   {160, 470},   {400, 350}, {900, f.finish}};
  paths.push_back(schedule_path(wandering, 20));
  paths.push_back(
      linear_cooling(kCelsiusOffset + f.start, kCelsiusOffset + f.finish, f.times.front(), 21));
  return paths;
}

const Family kFamilies[] = {
    // The default diagram's times in steps of at most 2 and 1 K, and the
    // floor's negligible time.
    {"0.4C2Mn", {0.4, 0, 2.0}, 50, 1.0, 850, 20, {1e-5, 10, 1000, 30000}, {415, 830}},
    // Steps that do not divide the range into whole kelvin.
    {"4340", {0.4, 0.2, 0.7, 1.8, 0.25, 0.8}, 50, 1.0, 850.5, 20.3, {30, 3000}, {489, 978}},
    // Intercritical austenite, richer in carbon, and its tables' fractions of the specimen.
    {"0.2C1.5Si1.5Mn intercritical", {0.2, 1.5, 1.5}, 20, 0.6, 800, 100, {100, 10000}, {350, 700}},
    {"0.12C1Mn intercritical", {0.12, 0, 1.0, 0.5}, 120, 0.35, 760, 150.7, {5, 500}, {184, 367}},
    // Carbon beyond the kinetic law's range: times not positive or not finite.
    {"0.9C", {0.9, 0, 0.5}, 50, 1.0, 900, 20, {10, 1000}, {293}},
};

TEST(CoolAll, GivesTheBitsOfEachCoolingFollowedStepByStep) {
  for (const Family& f : kFamilies) {
    const std::vector<CoolingPath> paths = paths_of(f);
    for (const Search search : {Search::exact, Search::converged}) {
      const std::string what =
          f.name + (search == Search::exact ? ", exact" : ", converged") + ", path ";
      const std::vector<CoolingTrace> together =
          cool_all(f.composition, f.grain_size, f.austenite_fraction, paths, search);
      ASSERT_EQ(together.size(), paths.size());
      const ThermoResult thermo = thermo_at(f.composition, paths.front().front().temperature_K);
      const double finish = paths.front().back().temperature_K - kCelsiusOffset;
      const std::vector<CoolingTable> tables =
          cooling_tables(thermo, f.austenite_fraction, together, finish);
      ASSERT_EQ(tables.size(), paths.size());
      for (std::size_t i = 0; i < paths.size(); ++i) {
        const CoolingTrace alone =
            cool_step_by_step(f.composition, f.grain_size, f.austenite_fraction, paths[i], search);
        ExpectSameTrace(together[i], alone, what + std::to_string(i));
        ExpectSameTrace(cool(f.composition, f.grain_size, f.austenite_fraction, paths[i], search),
                        alone, what + std::to_string(i) + " by cool");
        const CoolingTable table = table_step_by_step(thermo, f.austenite_fraction, alone, finish);
        ExpectSameTable(tables[i], table, what + std::to_string(i));
        ExpectSameTable(cooling_table(thermo, f.austenite_fraction, alone, finish), table,
                        what + std::to_string(i) + " by cooling_table");
      }
    }
  }
}

TEST(CoolAll, NoPathsGiveNoTraces) {
  EXPECT_TRUE(cool_all({0.4, 0, 2.0}, 50, 1.0, {}, Search::converged).empty());
  const CoolingPath empty;
  const std::vector<CoolingTrace> traces =
      cool_all({0.4, 0, 2.0}, 50, 1.0, {&empty, 1}, Search::exact);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].step_count, 0);
}

TEST(CoolAll, AStepTheConvergedSearchCannotTakeIsRefused) {
  const CoolingPath good = linear_cooling(1123.0, 293.0, 100.0, 50);
  CoolingPath bad = good;
  bad[7].duration = -1.0;
  const std::vector<CoolingPath> paths = {good, bad};
  testing::ExpectError(
      [&] {
        cool_all({0.4, 0, 2.0}, 50, 1.0, paths, Search::converged);
      },
      ErrorKind::invalid_argument, "advance",
      "a step must last a finite time of 0 s or more, not -1 s");
  // The exact searches take any duration, as heat treatment 3 does a negative cooling time.
  const std::vector<CoolingTrace> exact = cool_all({0.4, 0, 2.0}, 50, 1.0, paths, Search::exact);
  ExpectSameTrace(exact[1], cool_step_by_step({0.4, 0, 2.0}, 50, 1.0, bad, Search::exact),
                  "negative duration");
}

// The coolings of one start and finish followed only as far as their tables
// go, with the Ms of the rows shown to end nothing left unfitted: every step
// up to the end, every Ms kept and the end of every table as followed alone,
// on one thread or several.
TEST(CoolToTableEnds, GivesTheBitsOfEachCoolingUpToItsTablesEnd) {
  for (const Family& f : kFamilies) {
    std::vector<CoolingPath> paths = paths_of(f);
    paths.pop_back();  // heat treatment 3's steps finish at other bits
    const ThermoResult thermo = thermo_at(f.composition, paths.front().front().temperature_K);
    const double finish = paths.front().back().temperature_K - kCelsiusOffset;
    for (const Search search : {Search::exact, Search::converged}) {
      std::vector<CoolingTrace> alone;
      for (const CoolingPath& path : paths) {
        alone.push_back(
            cool_step_by_step(f.composition, f.grain_size, f.austenite_fraction, path, search));
      }
      for (const std::int32_t threads : {1, 3}) {
        const std::vector<CooledTable> cooled =
            cool_to_table_ends(f.composition, f.grain_size, f.austenite_fraction, paths, thermo,
                               finish, search, threads);
        ASSERT_EQ(cooled.size(), paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
          const std::string what = f.name + (search == Search::exact ? ", exact" : ", converged") +
                                   ", " + std::to_string(threads) + " threads, path " +
                                   std::to_string(i);
          testing::ExpectSameToTableEnd(
              cooled[i].trace, cooled[i].table, alone[i],
              table_step_by_step(thermo, f.austenite_fraction, alone[i], finish), what);
        }
      }
    }
  }
}

TEST(CoolToTableEnds, PathsOfOtherEndsAreRefused) {
  const ScheduleRow first[] = {{0, 850}, {100, 20}};
  const ScheduleRow other[] = {{0, 850}, {100, 25}};
  const std::vector<CoolingPath> paths = {schedule_path(first, 50), schedule_path(other, 50)};
  const AlloyComposition steel{0.4, 0, 2.0};
  testing::ExpectError(
      [&] {
        cool_to_table_ends(steel, 50, 1.0, paths, thermo_at(steel, 1123.0), 20.0, Search::converged,
                           1);
      },
      ErrorKind::invalid_argument, "cool_to_table_ends",
      "every path must start and finish at the temperatures of the first");
}

}  // namespace
}  // namespace ferrokin
