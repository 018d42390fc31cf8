#pragma once

#include "ferrokin/composition.hpp"
#include "ferrokin/export.hpp"

namespace ferrokin {

// Everything one thermodynamic evaluation at one temperature yields.
struct ThermoResult {
  double xbar = 0.0;         // mean carbon mole fraction of the austenite (XBAR)
  double xto = 0.0;          // T0 carbon mole fraction, no stored energy (XTO)
  double xto400 = 0.0;       // T0 carbon mole fraction, 400 J/mol stored in ferrite (XTO400)
  double dg_max = 0.0;       // para-equilibrium nucleation driving force, J/mol
  double omega_gamma = 0.0;  // carbon-carbon interaction energy of austenite, J/mol
  double omega_alpha = 0.0;  // carbon-carbon interaction energy of ferrite, J/mol
  double dt_nm = 0.0;        // temperature-shift sum, 141 times it is added to the iron term
  double dt_mag = 0.0;       // temperature-shift sum, 100 K times it is taken from T
};

// The thermodynamics of the steel at temperature_k (K). xto and xto400 are
// exactly 0 where their solve fell to zero carbon (no T0 at that temperature).
FERROKIN_API ThermoResult thermo_at(const AlloyComposition& composition, double temperature_k);

// The part of the thermodynamics that does not depend on the temperature: xbar,
// the interaction energies and the temperature-shift sums, as thermo_at gives
// them at any temperature (xto, xto400 and dg_max are left at 0). Enough for
// the Ms searches.
FERROKIN_API ThermoResult composition_terms(const AlloyComposition& composition);

// thermo_at from the composition terms worked out once (composition_terms):
// the same bits, without the solute conversion at every temperature of a
// steel. Only the composition terms of `terms` are read.
FERROKIN_API ThermoResult thermo_at(const ThermoResult& terms, double temperature_k);

// Of thermo_at(terms, temperature_k), only what the isothermal tests need
// (bainite_forms): the composition terms and xto400, the T0' carbon, with the
// same bits; xto and dg_max are left at 0. About half the work of thermo_at.
FERROKIN_API ThermoResult t0_prime_at(const ThermoResult& terms, double temperature_k);

}  // namespace ferrokin
