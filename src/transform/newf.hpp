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

// The kinetic law evaluated literally at every call, every series term with its
// factorial multiplied up afresh. Not used by the program: it is the reference
// that the split evaluation below is checked and measured against.
IsoTime newf_literal(double t, double dg_max, double theta, double vmax, double grain_size,
                     const ModelConstants& constants, double xbar);

// The same kinetic law split at the trial fraction: everything that depends on
// the temperature, the driving force, vmax, the grain size and xbar is worked
// out once at construction, so a search over theta at one temperature costs
// two logarithms and two series per trial. time(theta) gives the same bits as
// newf(...).time, not-a-number included.
//
// newf is evaluated through this class. Both members are kept out of line:
// when both operands of a product or sum are not-a-number, which one's sign
// survives depends on the operand order the compiler picks at each inlined
// copy, so one compiled copy is what keeps the two bit-identical.
class IsothermalKinetics {
 public:
  [[gnu::noinline]] IsothermalKinetics(double t, double dg_max, double vmax, double grain_size,
                                       const ModelConstants& constants, double xbar);

  [[gnu::noinline]] double time(double theta) const;  // s
  double u() const { return u_; }

 private:
  double u_;            // temperature factor
  double c_;            // vmax times the carbon term beta
  double g_;            // reduced activation term G
  double q_;            // G / c
  double p_;            // exp(E) / (a (1 + c)), s
  double exp_q_;        // exp(Q)
  double exp_minus_g_;  // exp(-G)
  double s_minus_q_;    // funct(-Q)
  double s_g_;          // funct(G)
};

}  // namespace ferrokin
