#pragma once

#include <optional>

#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/thermo.hpp>

#include "dialogue/console.hpp"
#include "dialogue/heat_treatment_mode.hpp"
#include "editions/edition.hpp"
#include "records/layout_list.hpp"

namespace ferrokin {

// Everything the alloy and temperature dialogue settles.
struct AlloyDialogue {
  AlloyComposition alloy;                   // carbon: that of the austenite, wt%
  double nominal_carbon = 0.0;              // carbon as typed, wt%
  ThermoResult thermo;                      // at transformation_temperature
  double transformation_temperature = 0.0;  // K
  double grain_size = 0.0;                  // micrometres
  double austenite_fraction = 1.0;
  double ms_celsius = 0.0;                // Ms of the steel, C
  std::optional<double> below_ms_answer;  // C, the new temperature when one was asked
};

// Asks for the steel, the grain size and (heat treatments 1 and 2) the isothermal
// temperature; applies the intercritical-annealing correction; evaluates the
// thermodynamics and Ms (writing the fit record) and asks once for a new
// temperature when the temperature lies below Ms. For heat treatments 3 and 4
// `start_temperature` (K) is the start of the cooling.
AlloyDialogue pelmread(Console& console, const Edition& edition, HeatTreatmentMode mode,
                       double start_temperature);

// The layouts of the records written here.
LayoutList pelmread_layouts();

}  // namespace ferrokin
