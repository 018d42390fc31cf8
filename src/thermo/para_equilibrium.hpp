#pragma once

#include <cstdint>

namespace ferrokin {

// Dimensionless carbon term of austenite at carbon mole fraction x (xbar).
double cg(double x, double t, double omega_gamma, double gas_constant);

// Dimensionless iron term of austenite at carbon mole fraction x (xbar).
double afeg(double x, double delta_gamma);

struct GmaaxResult {
  double carbon_term_alpha = 0.0;  // dimensionless carbon term of the ferrite nucleus
  double x_alpha = 0.0;            // carbon mole fraction of the nucleus at the last pass
  std::int32_t passes = 0;         // passes of the balance loop made
  double balance = 0.0;  // J/mol, of the last pass: within 10 where it converged (or not-a-number)
};

// The nucleus search ends where its balance is within this of zero, or at its
// limit of passes: a search that ends there further away has not converged.
inline constexpr double kNucleusBalanceTolerance = 10.0;  // J/mol
inline constexpr std::int32_t kNucleusMaxPasses = 10000;

// Parallel-tangent search for the para-equilibrium ferrite nucleus.
GmaaxResult gmaax(double carbon_term_gamma, double omega_alpha, double dg_fe, double gas_constant,
                  double t, double iron_term_gamma, double h_alpha, double s_alpha);

}  // namespace ferrokin
