#pragma once

#include <cstdint>
#include <span>

#include "records/record_writer.hpp"

namespace ferrokin {

struct LineFit {
  double intercept = 0.0;
  double slope = 0.0;
  double correlation = 0.0;
};

// Least-squares line y = intercept + slope x over the first n - m points. When
// print_fit is 1 the fit record is written to `console`.
LineFit analy(std::int32_t n, std::int32_t m, std::span<const double> x, std::span<const double> y,
              std::int32_t print_fit, RecordWriter& console);

// Martensite-start temperature (degrees C) of austenite of carbon mole fraction
// x_carbon, from a straight-line fit of fto1 over a whole-kelvin ladder inside
// the window t_low..t_high (K). With print_fit 1 the fit record goes to `console`.
double mstart(double dt_nm, double dt_mag, double omega_gamma, double omega_alpha,
              std::int32_t t_low, std::int32_t t_high, double x_carbon, std::int32_t print_fit,
              RecordWriter& console);

}  // namespace ferrokin
