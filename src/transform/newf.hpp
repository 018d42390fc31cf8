#pragma once

#include <cstdint>

#include <ferrokin/model/kinetics.hpp>

namespace ferrokin {

// n! in double, multiplied up from 1; 1 for n <= 0.
double fact(std::int32_t n);

// The first 20 terms of Ei(z) - ln|z| - Euler's constant: sum of z^n / (n n!).
double funct(double z);

// Isothermal time (s) at temperature t (K) to turn the fraction theta of the
// attainable bainite into bainite, with the temperature factor u.
IsoTime newf(double t, double dg_max, double theta, double vmax, double grain_size,
             const ModelConstants& constants, double xbar);

// The kinetic law evaluated literally at every call, every series term with its
// factorial multiplied up afresh. Not used by the program: it is the reference
// that the split evaluation is checked and measured against.
IsoTime newf_literal(double t, double dg_max, double theta, double vmax, double grain_size,
                     const ModelConstants& constants, double xbar);

// newf and every search over the fraction are evaluated through
// IsothermalKinetics (<ferrokin/model/kinetics.hpp>), the law split at the trial
// fraction: its time(theta) gives the same bits as newf(...).time,
// not-a-number included.

}  // namespace ferrokin
