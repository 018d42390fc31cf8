#pragma once

#include <ferrokin/composition.hpp>
#include <ferrokin/thermo.hpp>

#include "thermo/solute_state.hpp"

namespace ferrokin {

// Thermodynamic evaluation of `alloy` at temperature t (K); overwrites `state`.
ThermoResult pelm(SoluteState& state, const AlloyComposition& alloy, double t);

}  // namespace ferrokin
