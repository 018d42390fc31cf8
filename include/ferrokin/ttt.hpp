#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ferrokin/composition.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/limits.hpp"
#include "ferrokin/thermo.hpp"

namespace ferrokin {

// Isothermal temperatures from `from` to `to` in steps of `step`, all in C.
struct TemperatureGrid {
  double from = kTttFrom;
  double to = kTttTo;
  double step = kTttStep;
};

// Number of grid temperatures: from, from + step, ... up to `to`, where a last
// step that falls short of `to` by rounding alone still counts. Not above
// kMaxGridTemperatures + 1 (a grid beyond the limit is not counted out), 0 for
// a grid that is not one (step not above 0, from above to, not finite).
FERROKIN_API std::int64_t grid_count(const TemperatureGrid& grid);

// The grid temperatures (C): from + i step, the last held at `to`.
FERROKIN_API std::vector<double> grid_temperatures(const TemperatureGrid& grid);

struct TttRequest {
  Steel steel;
  TemperatureGrid grid;
  // Of the attainable bainite, 0 < f < 1.
  std::vector<double> fractions{kTttFractions.begin(), kTttFractions.end()};
};

struct TttRow {
  double celsius = 0.0;
  ThermoResult thermo;        // at celsius + 273 K
  bool bainite = false;       // XTO400 not 0 and XBAR not above XTO400
  double vmax = 0.0;          // maximum volume fraction of bainite, where bainite forms
  std::vector<double> times;  // s, one per fraction, where bainite forms
};

// The bainite-start temperature: the highest grid temperature at which bainite
// forms, refined between it and the grid temperature above.
struct BainiteStart {
  enum class Kind {
    none,         // bainite forms nowhere on the grid
    refined,      // celsius forms, celsius + 0.1 K or less does not
    at_grid_top,  // bainite forms at the top of the grid: Bs is there or higher
  };
  Kind kind = Kind::none;
  double celsius = 0.0;
};

// The shortest time of the first fraction, among times that are positive and
// finite; on a tie the lower temperature.
struct Nose {
  std::size_t row = 0;
  double celsius = 0.0;
  double time = 0.0;  // s
};

struct TttDiagram {
  TttRequest request;
  std::vector<TttRow> rows;  // one per grid temperature, ascending
  double ms_celsius = 0.0;   // Ms of the steel (steel_ms)
  BainiteStart bs;
  std::optional<Nose> nose;

  // Times where bainite forms that a log time axis cannot show: not positive
  // or not finite.
  FERROKIN_API std::int64_t times_outside_plot() const;
};

// The TTT diagram of bainite. The request must be valid: a steel without
// fault, a grid of 1 to kMaxGridTemperatures temperatures within the accepted
// temperatures, fractions inside (0, 1); otherwise Error.
FERROKIN_API TttDiagram ttt(const TttRequest& request);

}  // namespace ferrokin
