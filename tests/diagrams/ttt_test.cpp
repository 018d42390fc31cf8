// The TTT diagram against the model's own routines: the times are the
// isothermal kinetics to the bit through the CSV, the no-bainite rows follow
// the isothermal run's header tests, Ms is the dialogue's, Bs and the nose.
#include <ferrokin/error.hpp>
#include <ferrokin/ttt.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include <ferrokin/csv.hpp>
#include <ferrokin/kinetics.hpp>
#include <ferrokin/table.hpp>

#include "diagrams/csv_cells.hpp"
#include "dialogue/console.hpp"
#include "dialogue/pelmread.hpp"
#include "editions/edition.hpp"
#include "records/record_sink.hpp"
#include "thermo/pelm.hpp"
#include "transform/mv.hpp"
#include "transform/newf.hpp"

namespace ferrokin {
namespace {

using testing::cell_value;
using testing::csv_cells;
using testing::same_bits;

struct SteelCase {
  const char* name;
  AlloyComposition composition;
  double grain_size;
};

// Carbon 1.2 wt% takes the kinetics out of their range (lambda2 xbar above 1):
// negative and undefined times that the table must pass on as they are.
const SteelCase kSteels[] = {
    {"C04Mn2", {0.4, 0, 2.0, 0, 0, 0, 0}, 50},
    {"C02Si15Mn15Mo03", {0.2, 1.5, 1.5, 0, 0.3, 0, 0}, 30},
    {"C08Cr1", {0.8, 0, 0, 0, 0, 1.0, 0}, 100},
    {"C12", {1.2, 0, 0, 0, 0, 0, 0}, 20},
    {"C01Ni45V15", {0.1, 0, 0, 4.5, 0, 0, 1.5}, 10},
};

class EverySteel : public ::testing::TestWithParam<SteelCase> {
 protected:
  TttRequest Request(TemperatureGrid grid = {}) const {
    TttRequest request;
    request.steel = {GetParam().composition, GetParam().grain_size};
    request.grid = grid;
    request.fractions = {0.01, 0.25, 0.5, 0.99};
    return request;
  }
};

TEST_P(EverySteel, CsvTimesAreTheIsothermalKineticsToTheBit) {
  const TttRequest request = Request({150, 750, 12.5});
  const TttDiagram diagram = ttt(request);
  std::ostringstream text;
  write_ttt_csv(text, diagram);
  const auto cells = csv_cells(text.str());
  ASSERT_EQ(cells.size(), 1 + grid_count(request.grid));
  ASSERT_EQ(cells.front().size(), 6 + request.fractions.size());

  SoluteState state;
  for (std::size_t r = 1; r < cells.size(); ++r) {
    const std::vector<std::string>& row = cells[r];
    const double celsius = request.grid.from + static_cast<double>(r - 1) * request.grid.step;
    const double t = 273.0 + celsius;
    const ThermoResult thermo = pelm(state, request.steel.composition, t);
    SCOPED_TRACE(row.front());
    EXPECT_TRUE(same_bits(cell_value(row[0]), celsius));
    EXPECT_TRUE(same_bits(cell_value(row[1]), thermo.xbar));
    EXPECT_TRUE(same_bits(cell_value(row[2]), thermo.xto));
    EXPECT_TRUE(same_bits(cell_value(row[3]), thermo.xto400));
    EXPECT_TRUE(same_bits(cell_value(row[4]), thermo.dg_max));
    // The isothermal run's header tests: no bainite above Bs nor where the
    // austenite is already richer than XTO400.
    if (thermo.xto400 == 0.0 || thermo.xbar > thermo.xto400) {
      for (std::size_t c = 5; c < row.size(); ++c) {
        EXPECT_EQ(row[c], "") << "column " << c;
      }
      continue;
    }
    const double vmax = mv(t, thermo.xto, thermo.xbar);
    EXPECT_TRUE(same_bits(cell_value(row[5]), vmax));
    for (std::size_t f = 0; f < request.fractions.size(); ++f) {
      const IsoTime iso = newf(t, thermo.dg_max, request.fractions[f], vmax,
                               request.steel.grain_size, kModelConstants, thermo.xbar);
      EXPECT_TRUE(same_bits(cell_value(row[6 + f]), iso.time))
          << row[6 + f] << " against " << iso.time << " for " << request.fractions[f];
    }
  }
}

TEST_P(EverySteel, MsIsTheIsothermalDialoguesAtFiveHundredCelsius) {
  const AlloyComposition& a = GetParam().composition;
  std::ostringstream answers;
  answers.precision(17);
  answers << a.carbon << '\n'
          << a.silicon << '\n'
          << a.manganese << '\n'
          << a.nickel << '\n'
          << a.molybdenum << '\n'
          << a.chromium << '\n'
          << a.vanadium << '\n'
          << GetParam().grain_size << "\n500\n0\n";
  std::istringstream in(answers.str());
  NullSink screen;
  Console console{FreeFormReader(in), RecordWriter(screen)};
  const AlloyDialogue dialogue = pelmread(console, edition4(), HeatTreatmentMode::isothermal, 0.0);
  ASSERT_EQ(dialogue.transformation_temperature, 773.0);

  EXPECT_TRUE(same_bits(ttt(Request()).ms_celsius, dialogue.ms_celsius));
}

TEST_P(EverySteel, BsIsWithinATenthOfAKelvinOfWhereBainiteStopsForming) {
  const TttDiagram diagram = ttt(Request({200, 700, 25}));
  ASSERT_EQ(diagram.bs.kind, BainiteStart::Kind::refined);
  SoluteState state;
  const double bs = 273.0 + diagram.bs.celsius;
  EXPECT_TRUE(bainite_forms(pelm(state, GetParam().composition, bs)));
  EXPECT_FALSE(bainite_forms(pelm(state, GetParam().composition, bs + 0.1)));
  // Between the highest grid temperature that forms bainite and the next.
  std::size_t top = 0;
  for (std::size_t i = 0; i < diagram.rows.size(); ++i) {
    top = diagram.rows[i].bainite ? i : top;
  }
  EXPECT_GE(diagram.bs.celsius, diagram.rows[top].celsius);
  EXPECT_LT(diagram.bs.celsius, diagram.rows[top + 1].celsius);
}

TEST_P(EverySteel, NoseIsTheShortestPlottableFirstFractionTime) {
  const TttDiagram diagram = ttt(Request());
  ASSERT_TRUE(diagram.nose);
  const TttRow& nose_row = diagram.rows[diagram.nose->row];
  EXPECT_EQ(nose_row.celsius, diagram.nose->celsius);
  EXPECT_EQ(nose_row.times.front(), diagram.nose->time);
  for (const TttRow& row : diagram.rows) {
    if (row.bainite && row.times.front() > 0.0 && std::isfinite(row.times.front())) {
      EXPECT_LE(diagram.nose->time, row.times.front()) << row.celsius;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steels, EverySteel, ::testing::ValuesIn(kSteels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TttDiagram, OutOfRangeKineticsArePassedOnAndCounted) {
  TttRequest request;
  request.steel = {{1.2, 0, 0, 0, 0, 0, 0}, 20};
  const TttDiagram diagram = ttt(request);
  std::int64_t bad = 0;
  for (const TttRow& row : diagram.rows) {
    for (const double t : row.times) {
      bad += t > 0.0 && std::isfinite(t) ? 0 : 1;
    }
  }
  EXPECT_GT(bad, 0);
  EXPECT_EQ(diagram.times_outside_plot(), bad);
  EXPECT_NE(ttt_summary(diagram).find(", " + std::to_string(bad) + " times outside the plot"),
            std::string::npos);
}

TEST(TttDiagram, BsAtTheTopOfTheGridOrNowhere) {
  TttRequest request;
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};  // Bs about 462 C
  request.grid = {300, 400, 10};
  TttDiagram diagram = ttt(request);
  EXPECT_EQ(diagram.bs.kind, BainiteStart::Kind::at_grid_top);
  EXPECT_EQ(diagram.bs.celsius, 400.0);
  EXPECT_NE(ttt_summary(diagram).find("Bs at or above 400.0 C"), std::string::npos);

  request.grid = {500, 700, 10};
  diagram = ttt(request);
  EXPECT_EQ(diagram.bs.kind, BainiteStart::Kind::none);
  EXPECT_FALSE(diagram.nose);
  EXPECT_EQ(diagram.times_outside_plot(), 0);

  // One temperature only, with bainite: Bs is that temperature, not refined.
  request.grid = {400, 400, 5};
  diagram = ttt(request);
  ASSERT_EQ(diagram.rows.size(), 1u);
  EXPECT_EQ(diagram.bs.kind, BainiteStart::Kind::at_grid_top);
  ASSERT_TRUE(diagram.nose);
  EXPECT_EQ(diagram.nose->celsius, 400.0);
}

struct GridCase {
  TemperatureGrid grid;
  std::int64_t count;
  double last;  // C
};

TEST(TemperatureGrid, CountsAndLastTemperature) {
  const GridCase cases[] = {
      {{200, 700, 5}, 101, 700},  {{200, 200, 5}, 1, 200},   {{200, 204, 5}, 1, 200},
      {{200, 206, 5}, 2, 205},    {{0.3, 0.9, 0.1}, 7, 0.9},  // 0.6 / 0.1 falls just short of 6
      {{0, 1999, 1}, 2000, 1999}, {{0, 2000, 1}, 2001, 0},   {{0, 1e300, 1e-300}, 2001, 0},
      {{200, 700, 0}, 0, 0},      {{200, 700, -5}, 0, 0},    {{700, 200, 5}, 0, 0},
      {{200, 700, NAN}, 0, 0},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.grid.from) + " " + std::to_string(c.grid.to) + " " +
                 std::to_string(c.grid.step));
    EXPECT_EQ(grid_count(c.grid), c.count);
    if (c.count >= 1 && c.count <= kMaxGridTemperatures) {
      EXPECT_EQ(grid_temperatures(c.grid).back(), c.last);
    }
  }
}

TEST(TttDiagram, RefusesRequestsOutsideItsRange) {
  TttRequest good;
  good.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  std::vector<TttRequest> bad(6, good);
  bad[0].steel.composition.carbon = 0.0;
  bad[1].steel.grain_size = 0.0;
  bad[2].grid = {200, 700, 0.1};  // 5001 temperatures
  bad[3].grid = {-300, 700, 5};
  bad[4].fractions = {};
  bad[5].fractions = {0.5, 1.0};
  for (const TttRequest& request : bad) {
    EXPECT_THROW(ttt(request), Error);
  }
  EXPECT_NO_THROW(ttt(good));
}

}  // namespace
}  // namespace ferrokin
