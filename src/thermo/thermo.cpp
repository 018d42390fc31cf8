#include <ferrokin/thermo.hpp>

#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"

namespace ferrokin {

ThermoResult thermo_at(const AlloyComposition& composition, double temperature_k) {
  SoluteState state;  // the evaluation's workspace, never shared
  return pelm(state, composition, temperature_k);
}

}  // namespace ferrokin
