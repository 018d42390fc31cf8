#pragma once

#include <cstdint>

namespace ferrokin {

// Solves fto1(x) + stored_energy = 0 for the carbon mole fraction x by Newton
// iteration from the x given; the solution is left in x. Returns the number of
// fto1 evaluations made (1 to 9).
std::int32_t axto(double h_gamma, double s_gamma, double h_alpha, double s_alpha, double& x,
                  double t, double omega_gamma, double omega_alpha, double dg_fe,
                  double delta_gamma, double delta_alpha, double stored_energy);

}  // namespace ferrokin
