#pragma once

#include <cstdint>
#include <span>

#include <ferrokin/martensite_start.hpp>

#include "common/exact_memo.hpp"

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

// Martensite-start temperature (degrees C) of austenite of carbon mole fraction
// x_carbon, from a straight-line fit of fto1 over a whole-kelvin ladder inside
// the window t_low..t_high (K), with the fit it was read from. With `rungs`,
// a rung it has seen is taken from it (the fits of one steel share them).
MsResult mstart(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
                std::int32_t t_low, std::int32_t t_high, double x_carbon,
                RungMemo* rungs = nullptr);

}  // namespace ferrokin
