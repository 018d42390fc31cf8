#pragma once

#include "thermo/alloy_composition.hpp"
#include "thermo/solute_state.hpp"

namespace ferrokin {

// Everything one thermodynamic evaluation at one temperature yields.
struct ThermoResult {
  double xbar = 0.0;         // mean carbon mole fraction of the austenite (XBAR)
  double xto = 0.0;          // T0 carbon mole fraction, no stored energy (XTO)
  double xto400 = 0.0;       // T0 carbon mole fraction, 400 J/mol stored in ferrite (XTO400)
  double dg_max = 0.0;       // para-equilibrium nucleation driving force, J/mol
  double omega_gamma = 0.0;  // carbon-carbon interaction energy of austenite, J/mol
  double omega_alpha = 0.0;  // carbon-carbon interaction energy of ferrite, J/mol
  double dt_nm = 0.0;        // temperature-shift sum (see `energy`)
  double dt_mag = 0.0;       // temperature-shift sum (see `energy`)
};

// Thermodynamic evaluation of `alloy` at temperature t (K); overwrites `state`.
ThermoResult pelm(SoluteState& state, const AlloyComposition& alloy, double t);

}  // namespace ferrokin
