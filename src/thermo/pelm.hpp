#pragma once

#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/thermo.hpp>

#include "thermo/solute_state.hpp"

namespace ferrokin {

// The part of pelm that does not depend on the temperature: xbar, the
// interaction energies and the temperature-shift sums from the solute
// conversion of `alloy`, which overwrites `state`.
CompositionTerms pelm_terms(SoluteState& state, const AlloyComposition& alloy);

// Thermodynamic evaluation at temperature t (K) from the composition terms
// `terms` (pelm_terms); only those fields of `terms` are read.
ThermoResult pelm_at(const CompositionTerms& terms, double t);

// pelm_at as far as it decides whether bainite can form: where the T0' solve
// gives no carbon (a result), no bainite forms whatever the rest, and xto and
// dg_max are left at 0 unsolved; elsewhere pelm_at itself.
ThermoResult pelm_for_bainite(const CompositionTerms& terms, double t);

// What pelm_at gives of the nucleation driving force alone, dg_max (J/mol),
// with the same bits.
double pelm_dg_max(const CompositionTerms& terms, double t);

// What pelm_at gives of the T0' solve alone: the composition terms and xto400,
// with xto and dg_max left at 0.
ThermoResult pelm_xto400(const CompositionTerms& terms, double t);

// Thermodynamic evaluation of `alloy` at temperature t (K); overwrites `state`.
ThermoResult pelm(SoluteState& state, const AlloyComposition& alloy, double t);

}  // namespace ferrokin
