#pragma once

#include <optional>
#include <string>

#include "thermo/alloy_composition.hpp"

namespace ferrokin::diagrams {

// A steel as the diagrams take it: composition in wt% (carbon as typed; these
// programs know no intercritical anneal) and austenite grain size.
struct Steel {
  AlloyComposition composition;
  double grain_size = 0.0;  // micrometres
};

// Why a steel cannot be computed, e.g. "Mn 4 wt% lies outside 0 to 3.5 wt%",
// or nothing: every content inside the dialogue's limits and a finite grain
// size above 0.
std::optional<std::string> steel_fault(const Steel& steel);

// The composition for a title, e.g. "0.4 C, 2 Mn (wt%), grain size 50 um":
// carbon always, the other elements where present.
std::string describe(const Steel& steel);

// Ms (C) of the steel as the isothermal dialogue finds it for a 500 C
// transformation: the Ms window 413 to 773 K and the typed carbon.
double steel_ms(const AlloyComposition& composition);

// The range of temperatures (C) the diagrams accept: the thermodynamics stay
// finite there.
inline constexpr double kLowestCelsius = -200.0;
inline constexpr double kHighestCelsius = 1500.0;

// Celsius to kelvin as the dialogue converts.
inline constexpr double kCelsiusToKelvin = 273.0;

}  // namespace ferrokin::diagrams
