// The TTT diagram against the model's own routines: the times are the
// isothermal kinetics to the bit through the CSV, the no-bainite rows follow
// the isothermal run's header tests, Ms is the dialogue's, Bs and the nose.
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/model/error.hpp>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/kinetics.hpp>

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

// One row of a steel table. The test suites take name as the suffix of each generated test, and
// GoogleTest wants such suffixes unique and made of letters, digits and underscores, hence C04Mn2
// and not C0.4-Mn2.
struct SteelCase {
  const char* name;
  // Positional values in the order C, Si, Mn, Ni, Mo, Cr, V, in wt%: {0.2, 1.5, 1.5, 0, 0.3, 0, 0}
  // is 0.2 C, 1.5 Si, 1.5 Mn and 0.3 Mo. Swapping two of them still compiles.
  AlloyComposition composition;
  double grain_size;
};

// Carbon 1.2 wt% takes the kinetics out of their range (lambda2 xbar above 1):
// negative and undefined times, which the table leaves empty and names.
const SteelCase kSteels[] = {
    {"C04Mn2", {0.4, 0, 2.0, 0, 0, 0, 0}, 50},
    {"C02Si15Mn15Mo03", {0.2, 1.5, 1.5, 0, 0.3, 0, 0}, 30},
    {"C08Cr1", {0.8, 0, 0, 0, 0, 1.0, 0}, 100},
    {"C12", {1.2, 0, 0, 0, 0, 0, 0}, 20},
    {"C01Ni45V15", {0.1, 0, 0, 4.5, 0, 0, 1.5}, 10},
};

class EverySteel : public ::testing::TestWithParam<SteelCase> {
 protected:
  // With no argument the grid's ends stay unset and ttt chooses them from Ms and Bs. The fraction
  // 0.01 has to stay first, because the tests of the shortest time and the nose read
  // times.front().
  TttRequest Request(TemperatureGrid grid = {}) const {
    TttRequest request;
    request.steel = {GetParam().composition, GetParam().grain_size};
    request.grid = grid;
    request.fractions = {0.01, 0.25, 0.5, 0.99};
    request.phases = Phases::bainite;
    return request;
  }
};

// Writes the diagram to CSV, reads it back and recomputes each row through pelm, mv and newf, the
// chain the isothermal run uses. Comparing bits means that neither the diagram nor the number
// formatting may lose a digit.
TEST_P(EverySteel, CsvTimesAreTheIsothermalKineticsToTheBit) {
  const TttRequest request = Request({150, 750, 12.5});
  const TttDiagram diagram = ttt(request);
  std::ostringstream text;
  write_ttt_csv(text, diagram);
  const auto cells = csv_cells(text.str());
  // One header line plus the grid: 600 / 12.5 = 48 steps, so 49 temperatures and 50 lines.
  ASSERT_EQ(cells.size(), 1 + grid_count(request.grid));
  // Six fixed columns (temperature, xbar, xto, xto400, dg_max, vmax), one column per fraction,
  // then status: 7 + 4 = 11 here.
  ASSERT_EQ(cells.front().size(), 7 + request.fractions.size());
  EXPECT_EQ(cells.front().back(), "status");

  SoluteState state;
  for (std::size_t r = 1; r < cells.size(); ++r) {
    const std::vector<std::string>& row = cells[r];
    // Computed from the start of the grid and not by adding steps up, so that no rounding error
    // accumulates. Row 3 is 150 + 2 * 12.5 = 175.
    const double celsius = *request.grid.from_C + static_cast<double>(r - 1) * request.grid.step;
    // The model's kelvin offset is 273.0, not 273.15. Another offset here would change the result
    // of each call below and break the bit comparisons.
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
      // Columns 5 up to the one before last are vmax and the times. The last is the status, which
      // must be filled in just these rows.
      for (std::size_t c = 5; c + 1 < row.size(); ++c) {
        EXPECT_EQ(row[c], "") << "column " << c;
      }
      // A row with xto400 at zero and a positive xbar meets both conditions, and above_bs is then
      // the reason expected. The text is searched and not compared whole because a status can join
      // several reasons, such as below_ms, with semicolons.
      EXPECT_NE(row.back().find(thermo.xto400 == 0.0 ? "above_bs" : "carbon_enrichment"),
                std::string::npos);
      continue;
    }
    // Reached only when bainite forms. The vmax found here goes on into newf, so a difference in
    // it would show in the times as well.
    const double vmax = mv(t, thermo.xto, thermo.xbar);
    EXPECT_TRUE(same_bits(cell_value(row[5]), vmax));
    for (std::size_t f = 0; f < request.fractions.size(); ++f) {
      const IsoTime iso = newf(t, thermo.dg_max, request.fractions[f], vmax,
                               request.steel.grain_size, kModelConstants, thermo.xbar);
      // A not-a-number time fails the first comparison, so it takes the else branch together with
      // zero, negative and infinite times.
      if (iso.time > 0.0 && std::isfinite(iso.time)) {
        EXPECT_TRUE(same_bits(cell_value(row[6 + f]), iso.time))
            << row[6 + f] << " against " << iso.time << " for " << request.fractions[f];
      } else {
        // No time that is not positive or not finite stands as a number.
        EXPECT_EQ(row[6 + f], "");
        EXPECT_NE(row.back().find("time_not_positive_or_finite"), std::string::npos);
      }
    }
  }
}

// Types the steel into the isothermal dialogue as a user would and expects ttt to give the same Ms
// to the bit.
TEST_P(EverySteel, MsIsTheIsothermalDialoguesAtFiveHundredCelsius) {
  const AlloyComposition& a = GetParam().composition;
  std::ostringstream answers;
  // Seventeen significant digits are enough for a double to survive the trip through decimal text.
  // With the stream's default of six, a composition could come back with other bits and Ms with
  // it.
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
  // 500 C is 773 K with the 273 offset. This also shows that the answers were taken in the order
  // they were written: one prompt more or fewer before the temperature would put another number
  // here.
  ASSERT_EQ(dialogue.transformation_temperature, 773.0);

  EXPECT_TRUE(same_bits(ttt(Request()).ms_C, dialogue.ms_celsius));
}

// Brackets Bs from both sides with pelm and bainite_forms, then checks that the rows agree with it
// and that it does not move with the grid.
TEST_P(EverySteel, BsIsWithinATenthOfAKelvinOfWhereBainiteStopsForming) {
  const TttDiagram diagram = ttt(Request({200, 700, 25}));
  ASSERT_EQ(diagram.bs.kind, BainiteStart::Kind::refined);
  SoluteState state;
  const double bs = 273.0 + diagram.bs.temperature_C;
  // Bs itself still forms bainite and 0.1 K above it does not, so the reported value is the lower
  // end of the bracket.
  EXPECT_TRUE(bainite_forms(pelm(state, GetParam().composition, bs)));
  EXPECT_FALSE(bainite_forms(pelm(state, GetParam().composition, bs + 0.1)));
  // Whatever the grid: the rows above Bs form none, those below it do.
  for (const TttRow& row : diagram.rows) {
    // The comparison includes equality: a grid temperature that falls exactly on Bs counts as
    // forming bainite.
    EXPECT_EQ(row.bainite, row.temperature_C <= diagram.bs.temperature_C) << row.temperature_C;
  }
  // Exact equality on a different grid, which for C04Mn2 (Bs about 462 C) ends below Bs. It would
  // fail if Bs were read off the rows.
  EXPECT_EQ(ttt(Request({300, 400, 10})).bs.temperature_C, diagram.bs.temperature_C);
}

// Recomputes both results from the rows: the shortest time is the least usable first-fraction time
// at or above Ms, and it is a nose only if the curve turns up again on both sides of it.
TEST_P(EverySteel, TheShortestTimeAboveMsIsANoseOnlyInsideTheGrid) {
  for (const TttRequest& request : {Request(), Request({150, 750, 12.5})}) {
    const TttDiagram diagram = ttt(request);
    if (!diagram.shortest) {
      EXPECT_FALSE(diagram.nose);
      continue;
    }
    // shortest carries a row index together with copies of that row's temperature and first time.
    // The copies must match the row they point to.
    const TttRow& shortest_row = diagram.rows[diagram.shortest->row];
    EXPECT_EQ(shortest_row.temperature_C, diagram.shortest->temperature_C);
    EXPECT_EQ(shortest_row.times.front(), diagram.shortest->time);
    EXPECT_GE(shortest_row.temperature_C, diagram.ms_C);
    for (const TttRow& row : diagram.rows) {
      // bainite is tested before times.front() is touched, so a row that forms none is passed over
      // without reading its times. The two last conditions keep a negative or undefined time from
      // counting as the shortest.
      if (row.bainite && row.temperature_C >= diagram.ms_C && row.times.front() > 0.0 &&
          std::isfinite(row.times.front())) {
        EXPECT_LE(diagram.shortest->time, row.times.front()) << row.temperature_C;
      }
    }
    const std::size_t i = diagram.shortest->row;
    // The index tests come first and guard the reads of the neighbours. The lower neighbour must
    // be at or above Ms, and both must be strictly slower: with first times of 9, 4, 4 the second
    // is the shortest but no nose, with 9, 4, 6 it is one.
    const bool interior = i > 0 && i + 1 < diagram.rows.size() && diagram.rows[i - 1].bainite &&
                          diagram.rows[i + 1].bainite &&
                          diagram.rows[i - 1].temperature_C >= diagram.ms_C &&
                          diagram.rows[i - 1].times.front() > diagram.shortest->time &&
                          diagram.rows[i + 1].times.front() > diagram.shortest->time;
    EXPECT_EQ(diagram.nose.has_value(), interior);
    EXPECT_EQ(ttt_summary(diagram).find("no nose between Ms and Bs") == std::string::npos,
              interior);
  }
}

INSTANTIATE_TEST_SUITE_P(Steels, EverySteel, ::testing::ValuesIn(kSteels),
                         [](const auto& info) { return std::string(info.param.name); });

// The 1.2 wt% carbon steel must give some unusable times. They stay in the rows as computed, mark
// their row with kRowBadTime and add up to the number the diagram and its summary report.
TEST(TttDiagram, OutOfRangeKineticsAreKeptInTheValuesAndCounted) {
  TttRequest request;
  request.steel = {{1.2, 0, 0, 0, 0, 0, 0}, 20};
  const TttDiagram diagram = ttt(request);
  std::int64_t bad = 0;
  for (const TttRow& row : diagram.rows) {
    for (const double t : row.times) {
      bad += t > 0.0 && std::isfinite(t) ? 0 : 1;
    }
    // any_of over an empty list is false, so a row without times must not carry the flag.
    EXPECT_EQ((row.status & kRowBadTime) != 0,
              std::any_of(row.times.begin(), row.times.end(),
                          [](double t) { return !(t > 0.0 && std::isfinite(t)); }));
  }
  EXPECT_GT(bad, 0);
  EXPECT_EQ(diagram.times_outside_plot(), bad);
  // The comma and blank before the number pin all its digits: a count of 3 could otherwise be
  // found inside 13.
  EXPECT_NE(
      ttt_summary(diagram).find(", " + std::to_string(bad) + " times not positive or not finite"),
      std::string::npos);
}

TEST(TttDiagram, BsDoesNotDependOnTheGrid) {
  TttRequest request;
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};  // Bs about 462 C
  // Takes the composition alone, with no grid at all, and is the reference for the three diagrams
  // below.
  const BainiteStart bs = bainite_start(request.steel.composition);
  ASSERT_EQ(bs.kind, BainiteStart::Kind::refined);
  // With Bs near 462 C these grids lie wholly below it, wholly above it, and at a single
  // temperature.
  for (const TemperatureGrid grid : {TemperatureGrid{300, 400, 10}, TemperatureGrid{500, 700, 10},
                                     TemperatureGrid{400, 400, 5}}) {
    request.grid = grid;
    const TttDiagram diagram = ttt(request);
    EXPECT_EQ(diagram.bs.kind, bs.kind);
    EXPECT_EQ(diagram.bs.temperature_C, bs.temperature_C);
  }
  EXPECT_NE(ttt_summary(ttt(request)).find("Bs 462.3 C"), std::string::npos);

  // One temperature only: no curve to have a nose.
  request.grid = {400, 400, 5};
  // from_C equal to to_C gives one row. It has no neighbours to be compared with, yet its time is
  // still the shortest, so shortest is set while nose is not.
  const TttDiagram one = ttt(request);
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_FALSE(one.nose);
  ASSERT_TRUE(one.shortest);
  EXPECT_EQ(one.shortest->temperature_C, 400.0);
}

// Five real steels: a 4340-like one, two lean ones, a silicon steel and a
// bearing steel beyond the kinetics' carbon range.
const SteelCase kTypicalSteels[] = {
    {"Like4340", {0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0}, 50},
    {"C04Mn2", {0.4, 0, 2.0, 0, 0, 0, 0}, 50},
    {"C02Si15Mn15", {0.2, 1.5, 1.5, 0, 0, 0, 0}, 50},
    {"C06Si2Mn13Cr03", {0.6, 2.0, 1.3, 0, 0, 0.3, 0}, 50},
    {"C10Cr15", {1.0, 0, 0, 0, 0, 1.5, 0}, 50},
};

class TypicalSteel : public ::testing::TestWithParam<SteelCase> {
 protected:
  // Leaves the grid and the fractions at the defaults of TttRequest. The grid that ttt settled on
  // is read back from diagram.grid.
  TttDiagram Default() const {
    TttRequest request;
    request.steel = {GetParam().composition, GetParam().grain_size};
    request.phases = Phases::bainite;
    return ttt(request);
  }
};

TEST_P(TypicalSteel, TheDefaultGridRunsFromMsToFiftyKelvinAboveBs) {
  const TttDiagram diagram = Default();
  ASSERT_EQ(diagram.bs.kind, BainiteStart::Kind::refined);
  const double step = diagram.grid.step;
  // Both ends are rounded outwards to multiples of the step. With a step of 5, an Ms of 312 would
  // start the grid at 310, and a Bs of 462.3 would end it at 515, the next multiple above 512.3.
  EXPECT_EQ(*diagram.grid.from_C, std::floor(diagram.ms_C / step) * step);
  EXPECT_EQ(*diagram.grid.to_C, std::ceil((diagram.bs.temperature_C + 50.0) / step) * step);
  // Only the first row can lie below Ms, by less than a step.
  for (std::size_t i = 1; i < diagram.rows.size(); ++i) {
    EXPECT_GE(diagram.rows[i].temperature_C, diagram.ms_C);
  }
  // If Ms is itself a multiple of the step, the first row lies exactly on it and must not be
  // marked as below.
  EXPECT_EQ((diagram.rows.front().status & kRowBelowMs) != 0,
            diagram.rows.front().temperature_C < diagram.ms_C);
  EXPECT_FALSE(diagram.rows.back().bainite);
}

// Reads the time columns back from the CSV: a cell is either empty or a positive finite number,
// and its row's status text must match the flags in the diagram.
TEST_P(TypicalSteel, NoTimeThatIsNotPositiveOrNotFiniteStandsInTheCsv) {
  const TttDiagram diagram = Default();
  std::ostringstream text;
  write_ttt_csv(text, diagram);
  const auto cells = csv_cells(text.str());
  bool any_empty_time = false;
  for (std::size_t r = 1; r < cells.size(); ++r) {
    const std::vector<std::string>& row = cells[r];
    for (std::size_t c = 6; c + 1 < row.size(); ++c) {
      if (row[c].empty()) {
        // An empty time is expected in a row that forms no bainite. Only one in a bainite row
        // tells of kinetics out of range. Data line r belongs to diagram row r - 1 because of the
        // header.
        any_empty_time = any_empty_time || diagram.rows[r - 1].bainite;
        continue;
      }
      const double t = cell_value(row[c]);
      EXPECT_TRUE(t > 0.0 && std::isfinite(t)) << row[c];
    }
    EXPECT_EQ(row.back(), ttt_status_text(diagram.rows[r - 1].status));
  }
  // Only the bearing steel lies beyond the kinetics' carbon range.
  EXPECT_EQ(any_empty_time, std::string(GetParam().name) == "C10Cr15");
  EXPECT_EQ(diagram.times_outside_plot() > 0, any_empty_time);
}

TEST_P(TypicalSteel, ANoseIsAnInteriorMinimumAboveMsOrThereIsNone) {
  const TttDiagram diagram = Default();
  const std::string summary = ttt_summary(diagram);
  if (!diagram.nose) {
    EXPECT_NE(summary.find("no nose between Ms and Bs"), std::string::npos) << summary;
    return;
  }
  const std::size_t i = diagram.nose->row;
  // Asserted, not merely expected, because i - 1 on an unsigned zero would wrap round and the
  // reads below would leave the vector.
  ASSERT_GT(i, 0u);
  ASSERT_LT(i + 1, diagram.rows.size());
  // Strictly above Ms, since the row before the nose must already be at or above it.
  EXPECT_GT(diagram.nose->temperature_C, diagram.ms_C);
  EXPECT_LT(diagram.nose->time, diagram.rows[i - 1].times.front());
  EXPECT_LT(diagram.nose->time, diagram.rows[i + 1].times.front());
}

INSTANTIATE_TEST_SUITE_P(Steels, TypicalSteel, ::testing::ValuesIn(kTypicalSteels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TttDiagram, RowsBelowMsOnlyWhenAskedForAndNamed) {
  TttRequest request;
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  // Only the lower end is given, and ttt still chooses the upper one. Without this line the grid
  // would start within one step of Ms.
  request.grid.from_C = 200.0;
  const TttDiagram diagram = ttt(request);
  EXPECT_EQ(diagram.rows.front().temperature_C, 200.0);
  for (const TttRow& row : diagram.rows) {
    EXPECT_EQ((row.status & kRowBelowMs) != 0, row.temperature_C < diagram.ms_C)
        << row.temperature_C;
  }
  // The status is a set of bit flags. Their names are joined with semicolons in a fixed order, and
  // ok is the text for no flag.
  EXPECT_EQ(ttt_status_text(kRowBelowMs | kRowBadTime), "below_ms;time_not_positive_or_finite");
  EXPECT_EQ(ttt_status_text(kRowOk), "ok");
}

// Asks for fractions of the whole specimen. They are divided by vmax before the kinetics see them:
// at a vmax of 0.5, 0.1 becomes 0.2 of the attainable bainite, while 0.6 becomes 1.2 and has no
// time.
TEST(TttDiagram, FractionsOfTheSpecimenBeyondVmaxAreNeverReached) {
  TttRequest request;
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  request.grid = {400, 450, 10};
  request.fractions = {0.1, 0.6};
  request.fraction_of = FractionOf::specimen;
  const TttDiagram diagram = ttt(request);
  TttRequest attainable = request;
  attainable.fraction_of = FractionOf::attainable;
  const TttDiagram of_vmax = ttt(attainable);
  for (std::size_t r = 0; r < diagram.rows.size(); ++r) {
    const TttRow& row = diagram.rows[r];
    ASSERT_TRUE(row.bainite);
    ASSERT_LT(row.vmax, 0.6);  // 0.6 of the specimen is beyond what can form here
    // The unreachable fraction keeps its place as not-a-number, so times still lines up with the
    // requested fractions.
    EXPECT_TRUE(std::isnan(row.times[1]));
    EXPECT_NE(row.status & kRowBeyondVmax, 0u);
    // 0.1 of the specimen is 0.1 / vmax of the attainable bainite.
    const IsothermalKinetics kinetics(273.0 + row.temperature_C, row.thermo.dg_max, row.vmax, 50.0,
                                      kModelConstants, row.thermo.xbar);
    EXPECT_TRUE(same_bits(row.times[0], kinetics.time(0.1 / row.vmax)));
    // The same request counted in attainable bainite passes 0.1 through undivided. Both diagrams
    // have the same grid, so their rows pair by index.
    EXPECT_TRUE(same_bits(of_vmax.rows[r].times[0], kinetics.time(0.1)));
  }
}

struct GridCase {
  TemperatureGrid grid;
  // 0 means a grid that cannot be used, and 2001 any grid over the limit, however far over.
  std::int64_t count;
  double last;  // C
};

TEST(TemperatureGrid, CountsAndLastTemperature) {
  // The last temperature at or below the upper end counts: 200 to 206 by 5 stops at 205, and 200
  // to 204 has 200 alone. 1e300 / 1e-300 overflows a double to infinity and must still give 2001.
  // A zero, negative or undefined step and reversed ends give 0.
  const GridCase cases[] = {
      {{200, 700, 5}, 101, 700},  {{200, 200, 5}, 1, 200},   {{200, 204, 5}, 1, 200},
      {{200, 206, 5}, 2, 205},    {{0.3, 0.9, 0.1}, 7, 0.9},  // 0.6 / 0.1 falls just short of 6
      {{0, 1999, 1}, 2000, 1999}, {{0, 2000, 1}, 2001, 0},   {{0, 1e300, 1e-300}, 2001, 0},
      {{200, 700, 0}, 0, 0},      {{200, 700, -5}, 0, 0},    {{700, 200, 5}, 0, 0},
      {{200, 700, NAN}, 0, 0},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(std::to_string(*c.grid.from_C) + " " + std::to_string(*c.grid.to_C) + " " +
                 std::to_string(c.grid.step));
    EXPECT_EQ(grid_count(c.grid), c.count);
    // last is checked only for a usable grid, so the 0 in the other rows has no meaning. The
    // comparison is exact: the grid ending at 0.9 may not end a rounding error away from it.
    if (c.count >= 1 && c.count <= kMaxGridTemperatures) {
      EXPECT_EQ(grid_temperatures(c.grid).back(), c.last);
    }
  }
}

// Below -70 C the T0 solves are lost in rounding (and at -200 C the nucleus
// search gives not-a-number): those values are empty cells, the status names
// why, no bainite is claimed, and no cell of the CSV is not-a-number.
TEST(TttDiagram, ValuesThatAreNoResultAreEmptyCellsWithTheirReason) {
  TttRequest request;
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  request.grid = {-200, -60, 10};
  const TttDiagram diagram = ttt(request);
  std::ostringstream out;
  write_csv(out, ttt_table(diagram));
  const std::string csv = out.str();
  // The status word not_a_number does not contain these three letters in a row, so a match can
  // come only from a number printed as such.
  EXPECT_EQ(csv.find("nan"), std::string::npos);
  const auto cells = csv_cells(csv);
  ASSERT_EQ(cells.size(), diagram.rows.size() + 1);
  const auto status_column = std::find(cells[0].begin(), cells[0].end(), "status");
  // Must hold before the index is taken, since a missing header would give a column past the end
  // of each line.
  ASSERT_NE(status_column, cells[0].end());
  const auto status_at = static_cast<std::size_t>(status_column - cells[0].begin());
  for (std::size_t r = 0; r < diagram.rows.size(); ++r) {
    const TttRow& row = diagram.rows[r];
    const std::vector<std::string>& line = cells[r + 1];
    const bool lost = row.temperature_C < kT0LowestCelsius;
    EXPECT_EQ(row.thermo.xto400_status, lost ? ValueStatus::lost_in_rounding : ValueStatus::result)
        << row.temperature_C;
    // Compares two truth values: both cells are empty exactly in the rows below the limit, and the
    // rows at or above it must not have both empty.
    EXPECT_EQ(line[2] == "" && line[3] == "", lost) << row.temperature_C;  // xto, xto400
    EXPECT_EQ(line[status_at].find("lost_in_rounding") != std::string::npos, lost)
        << line[status_at];
    if (lost) {
      EXPECT_FALSE(row.bainite) << row.temperature_C;
      EXPECT_EQ(line[5], "") << row.temperature_C;  // no vmax
    }
  }
  EXPECT_EQ(cells[1][4], "");  // -200 C: the driving force is not-a-number
  // Compared whole, which fixes the order of the reasons as well as their presence.
  EXPECT_EQ(cells[1][status_at], "below_ms;not_a_number;lost_in_rounding");
}

TEST(TttDiagram, RefusesRequestsOutsideItsRange) {
  TttRequest good;
  good.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  // Seven copies of a good request, each then given one flaw. Since good itself is accepted at the
  // end, each refusal is due to the field that was changed.
  std::vector<TttRequest> bad(7, good);
  bad[0].steel.composition.carbon = 0.0;
  bad[1].steel.grain_size = 0.0;
  // 500 / 0.1 + 1 temperatures, over the grid limit. The next case starts below absolute zero.
  bad[2].grid = {200, 700, 0.1};  // 5001 temperatures
  bad[3].grid = {-300, 700, 5};
  bad[4].fractions = {};
  // 1.0 is outside the accepted fractions. In the next case the two equal values are not adjacent,
  // so comparing neighbours alone would not find them.
  bad[5].fractions = {0.5, 1.0};
  bad[6].fractions = {0.5, 0.1, 0.5};  // two equal columns
  for (const TttRequest& request : bad) {
    EXPECT_THROW(ttt(request), Error);
  }
  EXPECT_NO_THROW(ttt(good));
}

}  // namespace
}  // namespace ferrokin
