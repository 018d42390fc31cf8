#include "thermo/axto.hpp"

#include <cmath>

#include "thermo/fto1.hpp"

namespace ferrokin {

namespace {

constexpr double kTolerance = 10.0;      // J/mol, accepted residual of the free-energy balance
constexpr std::int32_t kMaxUpdates = 8;  // Newton updates before the current iterate is taken
constexpr double kCarbonFloor = 1e-12;   // mole fraction at or below which the solution is 0

}  // namespace

AxtoResult axto(double h_gamma, double s_gamma, double h_alpha, double s_alpha, double& x, double t,
                double omega_gamma, double omega_alpha, double dg_fe, double delta_gamma,
                double delta_alpha, double stored_energy, const CarbonLogs* start_logs) {
  AxtoResult result;
  for (;;) {
    // The value and its slope share the carbon's logarithms and site terms.
    const CarbonLogs logs =
        result.evaluations == 0 && start_logs != nullptr ? *start_logs : carbon_logs(x);
    const SiteTerms sites = site_terms(x, delta_gamma, delta_alpha);
    const double v = fto1(h_gamma, s_gamma, x, logs, sites, t, omega_gamma, omega_alpha, h_alpha,
                          s_alpha, dg_fe) +
                     stored_energy;
    ++result.evaluations;
    result.residual = v;
    if (std::fabs(v) <= kTolerance) {
      break;
    }
    // The last evaluation of a slow solve takes no update, and so no slope.
    if (result.evaluations > kMaxUpdates) {
      break;
    }
    const double g = g91(x, logs, sites, t, omega_gamma, omega_alpha, h_alpha, s_alpha, dg_fe,
                         h_gamma, s_gamma, delta_gamma, delta_alpha);
    x = x - v / g;
    if (x <= kCarbonFloor) {
      x = 0.0;
      result.residual = 0.0;  // no carbon: the balance has no root above zero in reach
      break;
    }
  }
  return result;
}

}  // namespace ferrokin
