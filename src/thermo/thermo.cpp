#include <ferrokin/model/thermo.hpp>

#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"

namespace ferrokin {

ThermoResult thermo_at(const AlloyComposition& composition, double temperature_k) {
  SoluteState state;  // the evaluation's workspace, never shared
  return pelm(state, composition, temperature_k);
}

ThermoResult thermo_at(const CompositionTerms& terms, double temperature_k) {
  return pelm_at(terms, temperature_k);
}

ThermoResult t0_prime_at(const CompositionTerms& terms, double temperature_k) {
  return pelm_xto400(terms, temperature_k);
}

CompositionTerms composition_terms(const AlloyComposition& composition) {
  SoluteState state;
  return pelm_terms(state, composition);
}

}  // namespace ferrokin
