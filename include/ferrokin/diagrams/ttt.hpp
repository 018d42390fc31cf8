#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrokin/diagrams/thermal_history.hpp"
#include "ferrokin/diagrams/ttt_products.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/limits.hpp"
#include "ferrokin/model/thermo.hpp"
#include "ferrokin/model/value_status.hpp"

namespace ferrokin {

// Isothermal temperatures from `from` to `to` in steps of `step`, all in C. A
// bound left unset takes its default from the steel: the grid runs from Ms,
// rounded down to the step, to 50 K above Bs, rounded up to the step, so that
// rows below Ms appear only when asked for. (Without Bs, 200 to 700 C; with
// Ms no result, or above the top, 250 K up to the top.)
struct TemperatureGrid {
  std::optional<double> from_C;  // C
  std::optional<double> to_C;    // C
  double step = kTttStep;        // K
};

// How far above Bs the default grid reaches.
inline constexpr double kTttAboveBs = 50.0;  // K

// Below this temperature the temperature factor u of the kinetic law is held
// at its floor 0.3: the times there follow the floor, not the steel.
inline constexpr double kTemperatureFactorFloor = 300.0;  // C (573 K)

// Number of grid temperatures: from, from + step, ... up to `to`, where a last
// step that falls short of `to` by rounding alone still counts. Not above
// kMaxGridTemperatures + 1 (a grid beyond the limit is not counted out), 0 for
// a grid that is not one (a bound unset, step not above 0, from above to, not
// finite).
FERROKIN_API std::int64_t grid_count(const TemperatureGrid& grid);

// The grid temperatures (C): from + i step, the last held at `to`.
FERROKIN_API std::vector<double> grid_temperatures(const TemperatureGrid& grid);

// What the fractions of a diagram are fractions of.
enum class FractionOf {
  attainable,  // of the bainite attainable at the temperature (vmax): theta itself
  specimen,    // of the whole specimen
};

struct TttRequest {
  Steel steel;
  TemperatureGrid grid;
  // 0 < f < 1, of what fraction_of says.
  std::vector<double> fractions{kTttFractions.begin(), kTttFractions.end()};
  FractionOf fraction_of = FractionOf::attainable;
  // Phases::all: beside the bainite (the rows of Phases::bainite, unchanged),
  // the ferrite and pearlite times of every row, the Ae3 and Ae1, and a
  // default grid that reaches up to Ae3.
  Phases phases = Phases::all;
  Ae3Form ae3 = kDefaultAe3Form;  // with Phases::all
};

// Why a row's cells are empty or not to be trusted; a row may have several.
enum TttRowStatus : std::uint32_t {
  kRowOk = 0,
  kRowAboveBs = 1u << 0,           // XTO400 is 0: no bainite (the T0' test)
  kRowCarbonEnrichment = 1u << 1,  // XBAR above XTO400: no bainite
  kRowBelowMs = 1u << 2,           // martensite forms first on the way down
  kRowBadTime = 1u << 3,           // a time not positive or not finite: its cell is empty
  kRowBeyondVmax = 1u << 4,        // a fraction of the specimen above vmax: never reached
};

// A value of the row that is no result, by its reason: the status bit
// 1 << (kRowNoResultShift + reason), written as the reason's name
// (value_status_name). The row's cells of such values are empty; where it is
// one of XTO400, XTO and the driving force, whether bainite forms cannot be
// told (no vmax, no times).
inline constexpr std::uint32_t kRowNoResultShift = 8;
constexpr std::uint32_t row_no_result(ValueStatus reason) {
  return is_result(reason) ? 0u : 1u << (kRowNoResultShift + static_cast<std::uint32_t>(reason));
}

// The statuses joined by ';', e.g. "below_ms;time_not_positive_or_finite", or "ok".
FERROKIN_API std::string ttt_status_text(std::uint32_t status);

struct TttRow {
  double temperature_C = 0.0;
  ThermoResult thermo;  // at temperature_C + 273 K
  // XTO400, XTO and the driving force results, XTO400 not 0 and XBAR not
  // above XTO400.
  bool bainite = false;
  double vmax = 0.0;          // maximum volume fraction of bainite, where bainite forms
  std::vector<double> times;  // s, one per fraction, where bainite forms; NaN where none
  std::uint32_t status = kRowOk;
};

// Where the search for a start temperature begins. Higher up the T0' solve of
// the model breaks down (from about 1200 C its iterate stops short of zero and
// the isothermal tests admit bainite again), and no bainite forms that high in
// any steel the limits admit.
inline constexpr double kBsSearchTop = 1000.0;  // C

// Where the search for Bs ends: the lowest temperature at which the T0'
// test gives a result (kT0LowestCelsius). A steel that forms no bainite
// from kBsSearchTop down to here has no Bs.
inline constexpr double kBsSearchBottom = kT0LowestCelsius;  // C

// A start temperature of bainite: the highest temperature at which a test
// admits bainite, whatever the grid: searched from kBsSearchTop down in steps
// of 10 K and refined by bisection to 0.1 K. A range where the test holds that
// lies between two steps of the scan, narrower than 10 K, is stepped over.
struct BainiteStart {
  enum class Kind {
    none,     // the test holds nowhere from kBsSearchTop down to the bottom (Bs: kBsSearchBottom;
              // nucleation_start: kLowestCelsius)
    refined,  // the test holds at celsius, not at celsius + 0.1 K or less
    at_range_top,  // the test holds at kBsSearchTop already: the start is there or higher
    // The search met a test that gives no result, at celsius, before it found
    // the start (no_result says why): it holds nowhere above celsius, and
    // below it no start can be told. A T0' test that meets no result is no
    // result, never bainite.
    no_result,
  };
  Kind kind = Kind::none;
  double temperature_C = 0.0;
  ValueStatus no_result = ValueStatus::result;  // kind no_result: the test's status there
};

// Bs of the steel: the start by the isothermal tests (bainite_forms: XTO400,
// the T0' test with 400 J/mol stored in the ferrite, not 0 and XBAR not above
// it), which decide every row of a TTT diagram. (Above about 1000 C the
// model's T0' solve breaks down and would admit bainite there; below
// kT0LowestCelsius it is lost in rounding, and the search ends there,
// kBsSearchBottom.)
FERROKIN_API BainiteStart bainite_start(const AlloyComposition& composition);

// How the steel's Bs stands: result (a Bs, none from kBsSearchTop down to
// kBsSearchBottom, or at the top already), or why the search met a T0' test
// that gives no result (BainiteStart::no_result).
FERROKIN_API ValueStatus bainite_start_status(const AlloyComposition& composition);

// Whether the model gives no result for the steel's Ms or its Bs: the steels
// where it breaks down (steel_ms_status, bainite_start_status), which a
// comparison with measurements leaves out with the reason.
FERROKIN_API bool ms_or_bs_no_result(const AlloyComposition& composition);

// The start by the kinetic law's nucleation condition (bainite_nucleates: the
// driving force dg_max below the nucleation term GN, which is below 0), the
// temperature where the law's activation term G changes sign. Not part of
// the isothermal tests: Bs and the diagrams do not depend on it; the lower of
// it and Bs is where both the nucleation and the growth of bainite are
// admitted.
FERROKIN_API BainiteStart nucleation_start(const AlloyComposition& composition);

// The row of the shortest time to the first fraction among the rows above Ms
// whose time is positive and finite; on a tie the lower temperature.
struct Nose {
  std::size_t row = 0;
  double temperature_C = 0.0;
  double time = 0.0;  // s
};

struct TttDiagram {
  TttRequest request;
  TemperatureGrid grid;                         // the grid used, both bounds set
  std::vector<TttRow> rows;                     // one per grid temperature, ascending
  double ms_C = 0.0;                            // Ms of the steel (steel_ms)
  ValueStatus ms_status = ValueStatus::result;  // where no result, no row is below_ms
  BainiteStart bs;
  // The nose: the shortest time when it is an interior minimum of the first
  // fraction's curve, strictly inside the grid, its neighbours with longer
  // times, above Ms. Otherwise there is no nose between Ms and Bs and
  // `shortest` says where the shortest time lies.
  std::optional<Nose> nose;
  std::optional<Nose> shortest;
  // With Phases::all: the steel's Ae3 and Ae1, the ferrite and pearlite of
  // each row (in the order of rows), and the rows of their shortest times to
  // the first fraction (none where the reaction forms nowhere on the grid).
  std::optional<CriticalTemperatures> critical_temperatures;
  std::vector<TttProductRow> product_rows;
  std::optional<Nose> ferrite_nose;
  std::optional<Nose> pearlite_nose;

  // Times where bainite forms that a log time axis cannot show: not positive
  // or not finite.
  FERROKIN_API std::int64_t times_outside_plot() const;
};

// The grid a request's diagram takes: its bounds, or where one is unset the
// steel's (Ms rounded down to the step, 50 K above Bs rounded up). The steel
// must be valid; otherwise Error.
FERROKIN_API TemperatureGrid ttt_grid(const TttRequest& request);

// The TTT diagram of bainite, and with Phases::all of ferrite and pearlite
// (add_ttt_products). The request must be valid: a steel without
// fault, a grid of 1 to kMaxGridTemperatures temperatures within the accepted
// temperatures, fractions inside (0, 1); otherwise Error.
FERROKIN_API TttDiagram ttt(const TttRequest& request);

// The ferrite and pearlite rows of a diagram made with Phases::all, its
// critical temperatures and the shortest times.
FERROKIN_API void add_ttt_products(TttDiagram& diagram);

// The top of a default grid that reaches up to Ae3 (C): Ae3 rounded up to
// the step, for a grid whose top was not given.
FERROKIN_API TemperatureGrid reach_ae3(const TttRequest& request, const TemperatureGrid& grid);

}  // namespace ferrokin
