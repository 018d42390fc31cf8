#include "martensite/table_rows.hpp"

#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/units.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ferrokin {
namespace {

// The carbons whose fits' points bound a row's: a grid from the carbon before
// any bainite in steps of this, up to the carbon up to which the critical
// driving force is fitted (and fto1's rise with carbon is checked).
constexpr double kCarbonCell = 0.004;           // mole fraction
constexpr double kHighestBoundCarbon = 0.0594;  // mole fraction

// How far the bounded Ms must lie from the row's temperature and from -273 C:
// far above the rounding of the fit (some 1e-9 K), so that the fit made in
// double precision lies on the same side.
constexpr double kClearance = 0.01;  // K

// The slope the bounds must keep at least: the rounding of a fit, some 1e-8
// J/mol, then moves its Ms by far less than the clearance.
constexpr double kLeastSlope = 1e-3;  // J/(mol K)

// Each rung's bound is widened by this, far above fto1's rounding.
constexpr double kRungSlack = 1e-6;  // J/mol

}  // namespace

bool ms_shown_between(const LadderValues& below, const LadderValues& above, double x,
                      double celsius) {
  if (below.count != above.count || below.count < 2) {
    return false;
  }
  const auto n = static_cast<std::size_t>(below.count);
  double mean = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    mean += below.celsius[k];
  }
  mean /= static_cast<double>(n);
  double spread = 0.0;  // the sum of squares about the mean
  for (std::size_t k = 0; k < n; ++k) {
    spread += (below.celsius[k] - mean) * (below.celsius[k] - mean);
  }
  double slope_low = 0.0;
  double slope_high = 0.0;
  double at_row_low = 0.0;    // the line at `celsius`, from below
  double at_zero_high = 0.0;  // the line at -273 C, from above
  for (std::size_t k = 0; k < n; ++k) {
    const double low = below.dg[k] - kRungSlack;
    const double high = above.dg[k] + kRungSlack;
    if (!(low <= high)) {
      return false;  // not a number, or not in order
    }
    const double v = (below.celsius[k] - mean) / spread;
    slope_low += v * (v > 0.0 ? low : high);
    slope_high += v * (v > 0.0 ? high : low);
    const double w_row = 1.0 / static_cast<double>(n) + (celsius - mean) * v;
    at_row_low += w_row * (w_row > 0.0 ? low : high);
    const double w_zero = 1.0 / static_cast<double>(n) + (kAbsoluteZeroCelsius - mean) * v;
    at_zero_high += w_zero * (w_zero > 0.0 ? high : low);
  }
  if (!(slope_low >= kLeastSlope)) {
    return false;
  }
  // Ms = p + (Gc - line(p)) / slope for any p: below the row by at least
  // (line(row) - Gc) / slope, above -273 C by at least (Gc - line(-273)) / slope.
  const double gc = critical_driving_force(x);
  return (at_row_low - gc) / slope_high >= kClearance &&
         (gc - at_zero_high) / slope_high >= kClearance;
}

// Whether the row of bainite fraction v at t (K, ctemp in C) has its Ms shown
// below the row and above -273 C by the fits' points at the grid carbons on
// either side of its own. (At the carbon before any bainite the row's own fit
// is made: it is shared by every row there.)
bool TableRows::shown_between(double v, double t, double ctemp, MsWindow window) {
  const double x = residual_carbon(thermo_, a_, v, t);
  const double x0 = residual_carbon(thermo_, a_, 0.0, t);
  if (!(x > x0 && x <= kHighestBoundCarbon)) {
    return false;
  }
  const double cell = std::floor((x - x0) / kCarbonCell);
  const double below = x0 + cell * kCarbonCell;
  const double above = x0 + (cell + 1.0) * kCarbonCell;
  if (!(below <= x && x <= above && above <= kHighestBoundCarbon)) {
    return false;
  }
  return ms_shown_between(points(below, window), points(above, window), x, ctemp);
}

// The points of the fit of carbon x over `window`, each rung's free energy
// taken from the memo where another window or row has made it.
LadderValues TableRows::points(double carbon, MsWindow window) {
  const ResidualMsKey key{std::bit_cast<std::uint64_t>(carbon), window.low, window.high};
  for (const auto& recent : ladders_->recent) {
    if (recent && recent->key == key) {
      return recent->points;
    }
  }
  std::optional<CarbonLogs> logs;  // formed only where a rung is not in the memo
  const LadderValues points =
      ladder_values(ms_ladder(window.low, window.high), [&](std::int64_t kelvin) {
        return ladders_->rungs.get({key.carbon_bits, kelvin}, [&] {
          if (!logs) {
            logs = carbon_logs(carbon);
          }
          return rung_fto1(thermo_.dt_nm, thermo_.dt_mag, thermo_.omega_gamma, thermo_.omega_alpha,
                           kelvin, carbon, *logs, &memo_.rungs);
        });
      });
  ladders_->recent[ladders_->next] = LadderMemo::Recent{key, points};
  ladders_->next = (ladders_->next + 1) % ladders_->recent.size();
  return points;
}

// residual_ms; where the austenite has the carbon before any bainite (a
// point of every window's grid), its fit made from the points of the rung
// memo: the same operations on the same values as mstart.
MsResult TableRows::own_ms(double v, double t, MsWindow window) {
  const double x = residual_carbon(thermo_, a_, v, t);
  const double x0 = residual_carbon(thermo_, a_, 0.0, t);
  if (v == a_ || std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(x0)) {
    return residual_ms(thermo_, a_, v, t, window, memo_);
  }
  return memo_.ms.get({std::bit_cast<std::uint64_t>(x), window.low, window.high}, [&] {
    const LadderValues p = points(x, window);
    const LineFit fit = analy(p.count, 0, p.celsius, p.dg);
    const double ms = ms_from_fit(fit, x);
    return MsResult{ms, fit, ms_status(fit, ms)};
  });
}

bool TableRows::row(const CoolingTrace& trace, std::size_t k) {
  const bool last = k + 1 == static_cast<std::size_t>(trace.step_count);
  const double ctemp = trace.temperature_C[k];
  const double v = trace.fraction[k];
  // Once the search has floored Ms, the richer austenite of later rows keeps
  // it. The row's temperature is its Celsius value taken back to kelvin.
  if (calls_) {
    const double t = ctemp + kCelsiusOffset;
    const MsWindow window = cooling_ms_window(ctemp);
    if (ladders_ != nullptr && !last && shown_between(v, t, ctemp, window)) {
      table_.residual_ms_C.push_back(NAN);  // no fit of its own
      // Nor a status: the row neither ends the table nor is read for its Ms
      // (the table's ending and its last row are).
      table_.residual_ms_status.push_back(ValueStatus::result);
      return true;
    }
    const MsResult ms =
        ladders_ != nullptr ? own_ms(v, t, window) : residual_ms(thermo_, a_, v, t, window, memo_);
    ms_ = ms.ms_C;
    ms_status_ = ms.status;
    calls_ = ms_ > kAbsoluteZeroCelsius;
  }
  table_.residual_ms_C.push_back(ms_);
  table_.residual_ms_status.push_back(ms_status_);
  if (last && finish_ > ms_) {
    table_.ending = CoolingEnding::retained_austenite;
    table_.retained_austenite = a_ - v;
    return false;
  }
  if (ms_ > ctemp) {
    table_.ending = CoolingEnding::martensite_starts;
    table_.martensite = estimate_martensite(ms_, finish_, a_ - v);
    return false;
  }
  return !last;
}

}  // namespace ferrokin
