#pragma once

#include <cmath>

namespace ferrokin {

// Sub-expressions of the quasi-chemical description of interstitial carbon that
// several routines share. Each routine reaches the same value through the same
// grouping, so a free energy and its slope see identical terms.

// Austenite root J_gamma at carbon mole fraction x, interaction factor delta_gamma.
inline double j_gamma(double x, double delta_gamma) {
  return std::sqrt(x * ((1.0 + 8.0 * delta_gamma) * x) +
                   (1.0 - 2.0 * (1.0 + 2.0 * delta_gamma) * x));
}

// Ferrite root J_alpha at carbon mole fraction x, interaction factor delta_alpha.
inline double j_alpha(double x, double delta_alpha) {
  return std::sqrt(x * ((9.0 + 16.0 * delta_alpha) * x) +
                   (9.0 - (6.0 * x) * (3.0 + 2.0 * delta_alpha)));
}

// Numerator and denominator of the austenite iron-site ratio B_gamma.
inline double b_gamma_numerator(double x, double delta_gamma, double j) {
  return (x * (4.0 * delta_gamma - 1.0) + (1.0 - 2.0 * delta_gamma)) - j;
}
inline double b_gamma_denominator(double x, double delta_gamma) {
  return (2.0 * x - 1.0) * (2.0 * delta_gamma);
}

}  // namespace ferrokin
