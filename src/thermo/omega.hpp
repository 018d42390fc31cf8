#pragma once

#include <cstdint>

#include <ferrokin/model/composition.hpp>

#include "thermo/solute_state.hpp"

namespace ferrokin {

// What the solute conversion yields besides the mole fractions.
struct OmegaResult {
  double omega_gamma = 0.0;  // carbon-carbon interaction energy of austenite, J/mol
  double xbar = 0.0;         // carbon mole fraction of the austenite
  double dt_nm = 0.0;        // temperature-shift sum, multiplied by 141 in `energy`
  double dt_mag = 0.0;       // temperature-shift sum, 100 times it is subtracted from T
};

// Converts the composition (wt%) into mole fractions written to `state`, and
// returns xbar, the two temperature-shift sums and omega_gamma. With
// conversion_mode 1 the state already holds amounts in moles and is used as is.
OmegaResult omega(SoluteState& state, const AlloyComposition& alloy, std::int32_t conversion_mode);

}  // namespace ferrokin
