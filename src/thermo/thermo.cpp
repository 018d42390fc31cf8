#include <ferrokin/thermo.hpp>

#include "thermo/carbon_terms.hpp"
#include "thermo/omega.hpp"
#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"

namespace ferrokin {

ThermoResult thermo_at(const AlloyComposition& composition, double temperature_k) {
  SoluteState state;  // the evaluation's workspace, never shared
  return pelm(state, composition, temperature_k);
}

ThermoResult composition_terms(const AlloyComposition& composition) {
  SoluteState state;
  const OmegaResult terms = omega(state, composition, 0);
  ThermoResult thermo;
  thermo.xbar = terms.xbar;
  thermo.omega_gamma = terms.omega_gamma;
  thermo.omega_alpha = kOmegaAlpha;
  thermo.dt_nm = terms.dt_nm;
  thermo.dt_mag = terms.dt_mag;
  return thermo;
}

}  // namespace ferrokin
