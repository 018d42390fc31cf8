#pragma once

#include <cmath>

#include <ferrokin/model/composition.hpp>
#include "thermo/energy.hpp"
#include "thermo/omega.hpp"
#include "thermo/para_equilibrium.hpp"
#include "thermo/solute_state.hpp"

namespace ferrokin::testing {

// The inputs the one-temperature evaluation hands to the T0 solver and the
// driving-force search, formed the way it forms them, so that each routine can
// be checked on its own with the values it meets in a run.
struct SteelAtTemperature {
  double t = 0.0;
  double gas_constant = 8.31432;
  double omega_alpha = 48570.0;
  double h_gamma = 38575.0;
  double s_gamma = 13.48;
  OmegaResult solute;
  double h_alpha = 0.0;
  double s_alpha = 0.0;
  double dg_fe = 0.0;
  double delta_gamma = 0.0;
  double delta_alpha = 0.0;
  double carbon_term_gamma = 0.0;
  double iron_term_gamma = 0.0;

  SteelAtTemperature(const AlloyComposition& alloy, double kelvin) : t(kelvin) {
    SoluteState state;
    solute = omega(state, alloy, 0);
    const bool low = t <= 1000.0;
    h_alpha = low ? 111918.0 : 105525.0;
    s_alpha = low ? 51.44 : 45.34521;
    dg_fe = energy(t, solute.dt_nm, solute.dt_mag);
    const double r = gas_constant;
    delta_gamma = 1.0 - std::exp(-(solute.omega_gamma / (r * t)));
    delta_alpha = 1.0 - std::exp(-(omega_alpha / (r * t)));
    carbon_term_gamma = cg(solute.xbar, t, solute.omega_gamma, r);
    iron_term_gamma = afeg(solute.xbar, delta_gamma);
  }

  GmaaxResult nucleus() const {
    return gmaax(carbon_term_gamma, omega_alpha, dg_fe, gas_constant, t, iron_term_gamma, h_alpha,
                 s_alpha);
  }
};

inline AlloyComposition carbon_manganese_steel() {
  AlloyComposition alloy;
  alloy.carbon = 0.4;
  alloy.manganese = 2.0;
  return alloy;
}

}  // namespace ferrokin::testing
