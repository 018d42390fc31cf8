#pragma once

#include <array>

#include "thermo/alloy_composition.hpp"

namespace ferrokin {

// The range of each solute content the programs accept, both ends included, in
// the order of AlloyComposition. Carbon must be present: the thermodynamics
// take its logarithm.
struct CompositionLimit {
  double AlloyComposition::*field;
  const char* symbol;  // chemical symbol, e.g. "Mn"
  const char* name;    // e.g. "manganese"
  double lower;        // wt%
  double upper;        // wt%
};

inline constexpr std::array<CompositionLimit, 7> kCompositionLimits{{
    {&AlloyComposition::carbon, "C", "carbon", 0.0001, 2.0},
    {&AlloyComposition::silicon, "Si", "silicon", 0.0, 2.5},
    {&AlloyComposition::manganese, "Mn", "manganese", 0.0, 3.5},
    {&AlloyComposition::nickel, "Ni", "nickel", 0.0, 4.5},
    {&AlloyComposition::molybdenum, "Mo", "molybdenum", 0.0, 1.5},
    {&AlloyComposition::chromium, "Cr", "chromium", 0.0, 3.5},
    {&AlloyComposition::vanadium, "V", "vanadium", 0.0, 1.5},
}};

// Whether `value` lies inside `limit` (a not-a-number does not).
constexpr bool within(const CompositionLimit& limit, double value) {
  return value >= limit.lower && value <= limit.upper;
}

}  // namespace ferrokin
