#include "transform/mstart.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/units.hpp>

#include "common/numerics.hpp"
#include "thermo/carbon_terms.hpp"
#include "thermo/energy.hpp"
#include "thermo/fto1.hpp"

namespace ferrokin {
namespace {

constexpr double kGasConstant = 8.3143;  // J/(mol K), the value of this fit

// The window is cut into 20 steps; a step below 5 K would put too many points
// into the ladder, so a narrower window is widened to 100 K in steps of 5 K.
constexpr std::int64_t kLadderDivisions = 20;
constexpr std::int64_t kMinimumStep = 5;                // K
constexpr std::int64_t kMinimumWidth = 100;             // K
constexpr std::int64_t kLowestStart = kMsWindowLowest;  // K: windows starting below are replaced
constexpr std::int64_t kReplacementTop = 513;           // K

// The critical driving force is held at its value for this carbon mole fraction above it.
constexpr double kCarbonCap = 0.0594;

}  // namespace

double critical_driving_force(double x_carbon) {
  // A quartic fitted up to this carbon; summed from the lowest power up.
  const double xc = x_carbon > kCarbonCap ? kCarbonCap : x_carbon;
  return (((2941.8 * xc - 1086.9) - 960160.0 * ipow(xc, 2)) + 25382000.0 * ipow(xc, 3)) -
         184880000.0 * ipow(xc, 4);
}

double ms_from_fit(const LineFit& fit, double x_carbon) {
  const double ms = (critical_driving_force(x_carbon) - fit.intercept) / fit.slope;
  // Not-a-number fails the comparison and is passed on as it is.
  return ms <= kAbsoluteZeroCelsius ? kNoMs : ms;
}

ValueStatus ms_status(const LineFit& fit, double ms) {
  if (std::isnan(ms)) {
    return ValueStatus::not_a_number;
  }
  // A slope of 0 or below: the free-energy change does not fall as the
  // temperature falls, and the line's crossing (if any, at either infinity or
  // far above the window) is no martensite start.
  if (!(fit.slope > 0.0)) {
    return ValueStatus::ms_fit_not_rising;
  }
  if (ms <= kAbsoluteZeroCelsius) {
    return ValueStatus::below_absolute_zero;
  }
  return ms < kLowestCelsius ? ValueStatus::below_lowest_temperature : ValueStatus::result;
}

MsLadder ms_ladder(std::int32_t t_low, std::int32_t t_high) {
  std::int64_t low = t_low;
  std::int64_t high = t_high;
  std::int64_t step = (high - low) / kLadderDivisions;
  if (step < kMinimumStep) {
    high = low + kMinimumWidth;
    step = kMinimumStep;
  }
  if (low < kLowestStart) {
    low = kLowestStart;
    high = kReplacementTop;
  }
  return {low, step, static_cast<std::int32_t>((high - low) / step + 1)};
}

LineFit analy(std::int32_t n, std::int32_t m, std::span<const double> x,
              std::span<const double> y) {
  const std::int32_t points = n - m;
  assert(points <= static_cast<std::int32_t>(x.size()) &&
         points <= static_cast<std::int32_t>(y.size()));
  double sx = 0.0;
  double sy = 0.0;
  double sxx = 0.0;
  double syy = 0.0;
  double sxy = 0.0;
  for (std::int32_t i = 0; i < points; ++i) {
    const auto k = static_cast<std::size_t>(i);
    sx += x[k];
    sy += y[k];
    sxx += x[k] * x[k];
    syy += y[k] * y[k];
    sxy += x[k] * y[k];
  }
  const double count = static_cast<double>(points);
  const double d = count * sxx - sx * sx;
  LineFit fit;
  fit.intercept = (sy * sxx - sx * sxy) / d;
  fit.slope = (count * sxy - sx * sy) / d;
  fit.correlation =
      (count * sxy - sx * sy) / std::sqrt((count * syy - sy * sy) * (count * sxx - sx * sx));
  return fit;
}

namespace {

double interaction_factor(double omega, double t) {
  return 1.0 - std::exp(-omega / (t * kGasConstant));
}

// The ferrite's interaction factor of every whole kelvin up to this, for the
// ferrite's carbon-carbon energy every steel has: it depends on the rung
// alone, so the fits of austenite of any composition share it.
constexpr std::int64_t kTabledKelvins = 1200;

double ferrite_interaction_factor(std::int64_t kelvin, double omega_alpha) {
  static const std::array<double, kTabledKelvins + 1> tabled = [] {
    std::array<double, kTabledKelvins + 1> made{};
    for (std::int64_t k = 1; k <= kTabledKelvins; ++k) {
      made[static_cast<std::size_t>(k)] = interaction_factor(kOmegaAlpha, static_cast<double>(k));
    }
    return made;
  }();
  const auto t = static_cast<double>(kelvin);
  return omega_alpha == kOmegaAlpha && kelvin >= 1 && kelvin <= kTabledKelvins
             ? tabled[static_cast<std::size_t>(kelvin)]
             : interaction_factor(omega_alpha, t);
}

LadderRung ladder_rung(std::int64_t kelvin, double dt_nm, double dt_mag, double omega_gamma,
                       double omega_alpha) {
  const auto t = static_cast<double>(kelvin);
  const FerriteCarbonTerms ferrite = ferrite_terms_below_switch(t);
  LadderRung rung;
  rung.h_alpha = ferrite.h_alpha;
  rung.s_alpha = ferrite.s_alpha;
  rung.dg_fe = energy(t, dt_nm, dt_mag);
  rung.delta_gamma = interaction_factor(omega_gamma, t);
  rung.delta_alpha = ferrite_interaction_factor(kelvin, omega_alpha);
  return rung;
}

}  // namespace

LadderValues ladder_values(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
                           std::int32_t t_low, std::int32_t t_high, double x_carbon,
                           RungMemo* rungs) {
  const MsLadder ladder = ms_ladder(t_low, t_high);
  assert(ladder.count >= 1 && ladder.count <= static_cast<std::int32_t>(kMaximumLadderPoints));

  const CarbonLogs logs = carbon_logs(x_carbon);  // the same at every rung
  return ladder_values(ladder, [&](std::int64_t kelvin) {
    return rung_fto1(dt_nm, dt_mag, omega_gamma, omega_alpha, kelvin, x_carbon, logs, rungs);
  });
}

double rung_fto1(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
                 std::int64_t kelvin, double x_carbon, const CarbonLogs& logs, RungMemo* rungs) {
  const auto t = static_cast<double>(kelvin);
  const auto make = [&] { return ladder_rung(kelvin, dt_nm, dt_mag, omega_gamma, omega_alpha); };
  const LadderRung rung = rungs != nullptr ? rungs->get(RungKey{kelvin}, make) : make();
  return fto1(kHGamma, kSGamma, x_carbon, logs, t, omega_gamma, omega_alpha, rung.h_alpha,
              rung.s_alpha, rung.dg_fe, rung.delta_gamma, rung.delta_alpha);
}

MsResult mstart(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
                std::int32_t t_low, std::int32_t t_high, double x_carbon, RungMemo* rungs) {
  const LadderValues values =
      ladder_values(dt_nm, dt_mag, omega_gamma, omega_alpha, t_low, t_high, x_carbon, rungs);
  const LineFit fit = analy(values.count, 0, values.celsius, values.dg);
  const double ms = ms_from_fit(fit, x_carbon);
  return {ms, fit, ms_status(fit, ms)};
}

}  // namespace ferrokin
