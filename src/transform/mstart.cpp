#include "transform/mstart.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "common/numerics.hpp"
#include "records/record_layout.hpp"
#include "thermo/energy.hpp"
#include "thermo/fto1.hpp"

namespace ferrokin {
namespace {

// Console record of the straight-line fit: intercept (J/mol), slope (J/(mol K)),
// correlation, and the print flag itself.
const RecordLayout kFitRecord{
    "('   INTERCEPT=',D12.4,'    SLOPE=',D10.3,                  '    CORRELATION=',F8.4, I10)"};

constexpr double kGasConstant = 8.3143;  // J/(mol K), the value of this fit
constexpr double kHGamma = 38575.0;      // J/mol
constexpr double kSGamma = 13.48;        // J/(mol K)

// Ferrite terms below and from 1000 K up (1000 K itself takes the upper pair).
constexpr double kPairSwitch = 1000.0;  // K
constexpr double kHAlphaLow = 111918.0;
constexpr double kSAlphaLow = 51.44;
constexpr double kHAlphaHigh = 105525.0;
constexpr double kSAlphaHigh = 45.34521;

constexpr double kCelsiusOffset = 273.0;  // K

// The window is cut into 20 steps; a step below 5 K would put too many points
// into the ladder, so a narrower window is widened to 100 K in steps of 5 K.
constexpr std::int64_t kLadderDivisions = 20;
constexpr std::int64_t kMinimumStep = 5;       // K
constexpr std::int64_t kMinimumWidth = 100;    // K
constexpr std::int64_t kLowestStart = 413;     // K: windows starting below this are replaced
constexpr std::int64_t kReplacementTop = 513;  // K
constexpr std::size_t kMaximumPoints = 24;     // S >= 5 never gives more

// The critical driving force is held at its value for this carbon mole fraction above it.
constexpr double kCarbonCap = 0.0594;

// Ms at or below absolute zero means no martensite start; it is reported as 0 K.
constexpr double kAbsoluteZeroCelsius = -273.0;
constexpr double kNoMsCelsius = single(-273.15f);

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
  return ms <= kAbsoluteZeroCelsius ? kNoMsCelsius : ms;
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

LineFit analy(std::int32_t n, std::int32_t m, std::span<const double> x, std::span<const double> y,
              std::int32_t print_fit, RecordWriter& console) {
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
  if (print_fit == 1) {
    console.write(kFitRecord, {fit.intercept, fit.slope, fit.correlation, print_fit});
  }
  return fit;
}

double mstart(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
              std::int32_t t_low, std::int32_t t_high, double x_carbon, std::int32_t print_fit,
              RecordWriter& console) {
  const MsLadder ladder = ms_ladder(t_low, t_high);
  assert(ladder.count >= 1 && ladder.count <= static_cast<std::int32_t>(kMaximumPoints));

  std::array<double, kMaximumPoints> celsius{};
  std::array<double, kMaximumPoints> dg{};  // J/mol
  for (std::int32_t i = 0; i < ladder.count; ++i) {
    const auto t = static_cast<double>(ladder.first + i * ladder.step);
    const bool below_switch = t < kPairSwitch;
    const double h_alpha = below_switch ? kHAlphaLow : kHAlphaHigh;
    const double s_alpha = below_switch ? kSAlphaLow : kSAlphaHigh;
    const double dg_fe = energy(t, dt_nm, dt_mag);
    const double delta_gamma = 1.0 - std::exp(-omega_gamma / (t * kGasConstant));
    const double delta_alpha = 1.0 - std::exp(-omega_alpha / (t * kGasConstant));
    const auto k = static_cast<std::size_t>(i);
    dg[k] = fto1(kHGamma, kSGamma, x_carbon, t, omega_gamma, omega_alpha, h_alpha, s_alpha, dg_fe,
                 delta_gamma, delta_alpha);
    celsius[k] = t - kCelsiusOffset;
  }

  const LineFit fit = analy(ladder.count, 0, celsius, dg, print_fit, console);

  return ms_from_fit(fit, x_carbon);
}

LayoutList mstart_layouts() {
  return {{"fit record", &kFitRecord}};
}

}  // namespace ferrokin
