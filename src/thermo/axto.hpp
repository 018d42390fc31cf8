#pragma once

#include <cstdint>

#include "thermo/fto1.hpp"

namespace ferrokin {

// How a T0 solve ended.
struct AxtoResult {
  std::int32_t evaluations = 0;  // of fto1, 1 to 9
  // fto1(x) + stored_energy at the x left (J/mol): within 10 J/mol where the
  // solve converged, further where the limit of updates stopped it; 0 where
  // the iterate fell to zero carbon.
  double residual = 0.0;
};

// Solves fto1(x) + stored_energy = 0 for the carbon mole fraction x by Newton
// iteration from the x given; the solution is left in x. `start_logs`, where
// given, are carbon_logs of that x (a fixed start forms them once).
AxtoResult axto(double h_gamma, double s_gamma, double h_alpha, double s_alpha, double& x, double t,
                double omega_gamma, double omega_alpha, double dg_fe, double delta_gamma,
                double delta_alpha, double stored_energy, const CarbonLogs* start_logs = nullptr);

}  // namespace ferrokin
