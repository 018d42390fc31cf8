// A thermal history followed row by row, against the cooling of heat
// treatment 4 and the cooling table.
#include <ferrokin/diagrams/thermal_history.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/cooling_table.hpp>
#include <ferrokin/model/martensite.hpp>
#include <ferrokin/model/martensite_start.hpp>

#include "support/error_check.hpp"
#include "support/random_schedule.hpp"

namespace ferrokin {
namespace {

const Steel k04C2Mn{{0.4, 0.0, 2.0}, 50.0};

// Stricter than ==: it tells 0.0 from -0.0 and accepts a NaN against the same NaN.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(ThermalHistory, TwentySubstepsAndTheExactSearchesAreHeatTreatment4ToTheBit) {
  std::mt19937_64 random(20261222);
  HistoryOptions options;
  options.search = Search::exact;
  options.substeps = 20;
  options.phases = Phases::bainite;
  for (int k = 0; k < 200; ++k) {
    const testing::RandomSchedule s = testing::draw_schedule(random);
    const CoolingTrace trace =
        cool(s.steel.composition, s.steel.grain_size, 1.0, schedule_path(s.rows, 20));
    ThermalHistory history(s.steel, options);
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
      const HistoryRow row = history.add(s.rows[i].time, s.rows[i].temperature_C);
      if (row.status == HistoryStatus::martensite) {
        break;  // the bainite is frozen from here on; the cooling goes on regardless
      }
      ASSERT_TRUE(SameBits(row.bainite_fraction, trace.fraction[i * 20]))
          << "schedule " << k << ", row " << i + 1 << ": " << row.bainite_fraction << " "
          << trace.fraction[i * 20] << " " << trace.bainite_possible[i * 20] << " "
          << s.rows[i].temperature_C;
    }
  }
}

TEST(ThermalHistory, BelowTheMsOfTheAusteniteLeftTheBainiteIsFrozen) {
  HistoryOptions bainite;
  bainite.phases = Phases::bainite;
  ThermalHistory history(k04C2Mn, bainite);
  std::vector<HistoryRow> rows;
  for (double t = 0, celsius = 850; celsius >= 20; t += 2, celsius -= 10) {  // 5 K/s
    rows.push_back(history.add(t, celsius));
  }
  std::size_t first = 0;
  while (first < rows.size() && rows[first].status != HistoryStatus::martensite) {
    ++first;
  }
  ASSERT_LT(first, rows.size());
  ASSERT_GT(first, 0u);
  const HistoryRow& start = rows[first];
  EXPECT_GT(start.ms_C, start.temperature_C);
  EXPECT_LE(rows[first - 1].ms_C, rows[first - 1].temperature_C);
  EXPECT_GT(start.bainite_fraction, 0.001);
  for (std::size_t i = first; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].bainite_fraction, start.bainite_fraction);
    EXPECT_EQ(rows[i].ms_C, start.ms_C);
    const MartensiteEstimates m =
        estimate_martensite(start.ms_C, rows[i].temperature_C, 1.0 - start.bainite_fraction);
    EXPECT_EQ(rows[i].martensite, m.exponential.martensite);
    EXPECT_EQ(rows[i].retained_iteration, m.iteration.retained);
  }
  EXPECT_GT(rows.back().martensite, rows[first].martensite);
}

TEST(ThermalHistory, AboveBsNoBainiteFormsAndHoldsAreAccepted) {
  ThermalHistory history(k04C2Mn);
  EXPECT_EQ(history.add(0, 900).status, HistoryStatus::no_bainite);
  EXPECT_EQ(history.add(10, 900).status, HistoryStatus::no_bainite);
  const HistoryRow hold = history.add(10, 899.5);  // a repeated time and a small dip
  EXPECT_EQ(hold.bainite_fraction, 0.0);
  EXPECT_EQ(hold.vmax, 0.0);
  const HistoryRow bainite = history.add(1010, 400);
  EXPECT_EQ(bainite.status, HistoryStatus::transforming);
  EXPECT_GT(bainite.bainite_fraction, 0.0);
  // The drop from 899.5 to 400 C alone takes at least 100 steps of 5 K or less, so the strict
  // comparison needs at least one more, and the count covers the earlier rows too.
  EXPECT_GT(history.step_count(), 100);  // 500 K in steps of at most 5 K
}

// Below -70 C the thermodynamics are no result: nothing forms there, the row
// says why, and the bainite formed before is kept.
TEST(ThermalHistory, WhereTheModelGivesNoResultNothingFormsAndTheRowSaysWhy) {
  const Steel rich{{1.178, 1.61, 2.554, 2.524, 0.523}, 119};  // bainite from 75 C down
  ThermalHistory history(rich, {Search::converged, 2.0, 1, Phases::bainite});
  history.add(0, 60);
  const HistoryRow formed = history.add(100, -50);
  EXPECT_NE(formed.status, HistoryStatus::no_result);
  EXPECT_GT(formed.bainite_fraction, 0.0);
  const HistoryRow lost = history.add(4000, -100);
  EXPECT_EQ(lost.status, HistoryStatus::no_result);
  EXPECT_EQ(lost.step_status, ValueStatus::lost_in_rounding);
  EXPECT_EQ(lost.bainite_fraction, formed.bainite_fraction);
  EXPECT_EQ(lost.vmax, 0.0);
  EXPECT_EQ(history_cells("a", lost)[8], Table::Cell(std::string("lost_in_rounding")));
  // The Ms of the austenite left is a number only where it is a result.
  EXPECT_EQ(std::holds_alternative<double>(history_cells("a", lost)[5]), is_result(lost.ms_status));
}

// With every product the table names a row without bainite for want of a
// result by its reason too, in the words of the library's statuses of values.
TEST(ThermalHistory, WithEveryProductTheTableNamesWhyTheModelGivesNoResult) {
  HistoryRow row;
  row.status = HistoryStatus::no_bainite_no_result;
  row.step_status = ValueStatus::not_a_number;
  row.ms_status = ValueStatus::below_absolute_zero;
  const std::vector<Table::Cell> cells = history_cells("a", row, Phases::all);
  EXPECT_EQ(cells[8], Table::Cell(std::string("not_a_number")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(cells[5]));  // no Ms: empty
  EXPECT_EQ(cells[11], Table::Cell(std::string("below_absolute_zero")));
}

TEST(ThermalHistory, RefusesWhatCannotBeAPointOfACooling) {
  struct Case {
    double time;
    double celsius;
    ErrorKind kind;
    const char* message;
  };
  const std::vector<Case> cases{
      {5.0, 499.0, ErrorKind::invalid_argument, "the time 5 s goes back before 10 s"},
      {20.0, 501.5, ErrorKind::invalid_argument,
       "the temperature rises to 501.5 C, more than 1 K above the lowest so far, 500 C (the "
       "model is one of cooling)"},
      {20.0, 1600.0, ErrorKind::out_of_range, "the temperature 1600 C lies outside -200 to 1500 C"},
      {HUGE_VAL, 400.0, ErrorKind::invalid_argument, "the time inf s is not finite"},
      {20.0, std::nan(""), ErrorKind::out_of_range,
       "the temperature nan C lies outside -200 to 1500 C"},
  };
  // The bainite alone is a model of cooling; every product follows a rise
  // (TakesARiseWithEveryProductAndFlagsIt below), and refuses the rest alike.
  HistoryOptions bainite;
  bainite.phases = Phases::bainite;
  for (const HistoryOptions& options : {bainite, HistoryOptions{}}) {
    for (const Case& c : cases) {
      if (options.phases == Phases::all && c.celsius == 501.5) {
        continue;
      }
      ThermalHistory history(k04C2Mn, options);
      history.add(0.0, 600.0);
      history.add(10.0, 500.0);
      testing::ExpectError([&] { history.add(c.time, c.celsius); }, c.kind, "ThermalHistory",
                           c.message);
      // The history is left as it was.
      EXPECT_NO_THROW(history.add(10.0, 500.5));
    }
  }
  testing::ExpectError(
      [] {
        ThermalHistory(k04C2Mn, {Search::converged, 0.0});
      },
      ErrorKind::out_of_range, "ThermalHistory",
      "the largest step must be a finite 0.001 K or more, not 0 K");
  testing::ExpectError(
      [] {
        ThermalHistory({{0.4}, -1.0});
      },
      ErrorKind::out_of_range, "validate", "grain size must be above 0 um, not -1");
}

// A rise beyond the tolerance with every product: each step taken at its own
// temperature, nothing reverting, the flag set from that row on.
TEST(ThermalHistory, TakesARiseWithEveryProductAndFlagsIt) {
  ThermalHistory history(k04C2Mn);
  history.add(0.0, 900.0);
  const HistoryRow before = history.add(20.0, 600.0);
  EXPECT_EQ(before.flags & kTemperatureRose, 0u);
  const HistoryRow risen = history.add(25.0, 640.0);
  EXPECT_NE(risen.flags & kTemperatureRose, 0u);
  EXPECT_GE(risen.ferrite_fraction, before.ferrite_fraction);
  EXPECT_GE(risen.pearlite_fraction, before.pearlite_fraction);
  EXPECT_GE(risen.bainite_fraction, before.bainite_fraction);
  const HistoryRow end = history.add(60.0, 20.0);
  EXPECT_NE(end.flags & kTemperatureRose, 0u);
  EXPECT_EQ(end.status, HistoryStatus::martensite);
  EXPECT_NEAR(end.ferrite_fraction + end.pearlite_fraction + end.bainite_fraction + end.martensite +
                  end.retained_austenite,
              1.0, 1e-9);
  EXPECT_EQ(product_flags_text(end.flags), "temperature_rose");
  EXPECT_EQ(history.hardness().status, HardnessStatus::computed);

  // A rise within the tolerance sets no flag.
  ThermalHistory small(k04C2Mn);
  small.add(0.0, 900.0);
  small.add(20.0, 600.0);
  EXPECT_EQ(small.add(25.0, 601.0).flags & kTemperatureRose, 0u);
}

}  // namespace
}  // namespace ferrokin
