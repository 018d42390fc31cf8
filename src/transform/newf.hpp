#pragma once

#include <cstdint>

#include "transform/model_constants.hpp"

namespace ferrokin {

// n! in double, multiplied up from 1; 1 for n <= 0.
double fact(std::int32_t n);

// The first 20 terms of Ei(z) - ln|z| - Euler's constant: sum of z^n / (n n!).
double funct(double z);

struct IsoTime {
  double time = 0.0;  // s
  double u = 0.0;     // temperature factor printed under u
};

// Isothermal time (s) at temperature t (K) to turn the fraction theta of the
// attainable bainite into bainite, with the temperature factor u.
IsoTime newf(double t, double dg_max, double theta, double vmax, double grain_size,
             const ModelConstants& constants, double xbar);

}  // namespace ferrokin
