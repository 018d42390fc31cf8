#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <ferrokin/model/martensite_start.hpp>

#include <ferrokin/model/units.hpp>

#include "common/exact_memo.hpp"
#include "thermo/fto1.hpp"

namespace ferrokin {

// Least-squares line y = intercept + slope x over the first n - m points.
LineFit analy(std::int32_t n, std::int32_t m, std::span<const double> x, std::span<const double> y);

// The whole-kelvin temperatures at which mstart evaluates the free-energy
// change: first, first + step, ... (count points). Held in 64 bits so that no
// pair of 32-bit window bounds overflows.
struct MsLadder {
  std::int64_t first = 0;  // K
  std::int64_t step = 0;   // K
  std::int32_t count = 0;
  std::int64_t last() const { return first + (count - 1) * step; }
};

// The ladder for the window t_low..t_high (K): 20 steps of the window truncated
// to whole kelvin; a window narrower than 100 K is widened to t_low + 100 with
// 5 K steps, and one starting at or below 412 K is replaced by 413..513 K
// keeping its step.
MsLadder ms_ladder(std::int32_t t_low, std::int32_t t_high);

// Critical driving force (J/mol) for martensite in austenite of carbon mole
// fraction x_carbon; carbon beyond 0.0594 counts as 0.0594.
double critical_driving_force(double x_carbon);

// Ms (degrees C) where the fitted line reaches the critical driving force of
// x_carbon; at or below -273 C it is reported as -273.15 C (single), and a
// not-a-number result is passed on.
double ms_from_fit(const LineFit& fit, double x_carbon);

// How an Ms read from `fit` stands (MsResult::status); ms as ms_from_fit gives it.
ValueStatus ms_status(const LineFit& fit, double ms);

// What one rung of a ladder (a whole-kelvin temperature) gives the fit of
// austenite of any carbon, for one steel's composition terms.
struct LadderRung {
  double h_alpha = 0.0;      // J/mol
  double s_alpha = 0.0;      // J/(mol K)
  double dg_fe = 0.0;        // J/mol
  double delta_gamma = 0.0;  // interaction factors
  double delta_alpha = 0.0;
};

struct RungKey {
  std::int64_t kelvin = 0;
  bool operator==(const RungKey&) const = default;
  std::uint64_t hash() const { return static_cast<std::uint64_t>(kelvin); }
};

// Rungs by temperature, for the composition terms they were computed with.
using RungMemo = ExactMemo<RungKey, LadderRung>;

// The points of an Ms fit: the rungs of the ladder of t_low..t_high in C and
// fto1 at each for carbon x_carbon (J/mol), in ladder order.
inline constexpr std::size_t kMaximumLadderPoints = 24;  // a step of 5 K or more never gives more
struct LadderValues {
  std::int32_t count = 0;
  std::array<double, kMaximumLadderPoints> celsius{};
  std::array<double, kMaximumLadderPoints> dg{};
};
LadderValues ladder_values(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
                           std::int32_t t_low, std::int32_t t_high, double x_carbon,
                           RungMemo* rungs = nullptr);

// fto1 at the rung `kelvin` for carbon x_carbon, whose logarithms `logs` are
// (carbon_logs), as the ladders take it (J/mol).
double rung_fto1(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
                 std::int64_t kelvin, double x_carbon, const CarbonLogs& logs, RungMemo* rungs);

// The ladder's points with fto1 at each rung from rung_value(kelvin).
template <typename RungValue>
LadderValues ladder_values(const MsLadder& ladder, RungValue rung_value) {
  LadderValues values;
  values.count = ladder.count;
  for (std::int32_t i = 0; i < ladder.count; ++i) {
    const std::int64_t kelvin = ladder.first + i * ladder.step;
    const auto k = static_cast<std::size_t>(i);
    values.dg[k] = rung_value(kelvin);
    values.celsius[k] = static_cast<double>(kelvin) - kCelsiusOffset;
  }
  return values;
}

// Martensite-start temperature (degrees C) of austenite of carbon mole fraction
// x_carbon, from a straight-line fit of fto1 over a whole-kelvin ladder inside
// the window t_low..t_high (K), with the fit it was read from. With `rungs`,
// a rung it has seen is taken from it (the fits of one steel share them).
MsResult mstart(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
                std::int32_t t_low, std::int32_t t_high, double x_carbon,
                RungMemo* rungs = nullptr);

}  // namespace ferrokin
