/*
 * Forwards thermodynamic requests to the pelm routines; the overloads taking CompositionTerms skip
 * the solute conversion, which composition_terms does beforehand.
 */
#include <ferrokin/model/thermo.hpp>

#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"

namespace ferrokin {

ThermoResult thermo_at(const AlloyComposition& composition, double temperature_K) {
  SoluteState state;  // the evaluation's workspace, never shared
  return pelm(state, composition, temperature_K);
}

ThermoResult thermo_at(const CompositionTerms& terms, double temperature_K) {
  return pelm_at(terms, temperature_K);
}

ThermoResult t0_prime_at(const CompositionTerms& terms, double temperature_K) {
  return pelm_xto400(terms, temperature_K);
}

// The terms involve no temperature, so one set serves every temperature of the same composition.
CompositionTerms composition_terms(const AlloyComposition& composition) {
  SoluteState state;
  return pelm_terms(state, composition);
}

}  // namespace ferrokin
