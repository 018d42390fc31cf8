#pragma once

#include <cstdint>

#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/thermo.hpp>

#include "common/exact_memo.hpp"
#include "transform/mstart.hpp"

namespace ferrokin {

// The arguments of an Ms of the austenite left, for one steel's composition
// terms: the carbon of that austenite and the fit's window.
struct ResidualMsKey {
  std::uint64_t carbon_bits = 0;
  std::int32_t low = 0;   // K
  std::int32_t high = 0;  // K
  bool operator==(const ResidualMsKey&) const = default;
  std::uint64_t hash() const {
    return carbon_bits ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32 |
                          static_cast<std::uint32_t>(high));
  }
};

// Ms values (C) of one steel by their key, and the rungs of their ladders;
// only for the composition terms they were computed with.
struct ResidualMsMemo {
  ExactMemo<ResidualMsKey, MsResult> ms;
  RungMemo rungs;
};

// The carbon mole fraction of the austenite left when `bainite_fraction` of
// the specimen has formed at temperature_K (K), by the carbon balance that
// residual_ms takes; not a number where no austenite is left.
double residual_carbon(const CompositionTerms& thermo, double austenite_fraction,
                       double bainite_fraction, double temperature_K);

// The Ms (C) of austenite of the given carbon and its status, from the fit
// over `window` with the composition terms of `thermo`; one the memo has seen
// is taken from it.
MsResult memo_ms(const CompositionTerms& thermo, double carbon, MsWindow window,
                 ResidualMsMemo& memo);

// residual_ms, the Ms of an austenite whose carbon and window the memo has
// seen taken from it.
MsResult residual_ms(const CompositionTerms& thermo, double austenite_fraction,
                     double bainite_fraction, double temperature_K, MsWindow window,
                     ResidualMsMemo& memo);

}  // namespace ferrokin
