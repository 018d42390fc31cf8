#pragma once

#include <cstdint>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/thermo.hpp"
#include "ferrokin/model/value_status.hpp"

namespace ferrokin {

// The straight line fitted to the diffusionless free-energy change against
// the temperature in C, from which Ms is read.
struct LineFit {
  double intercept = 0.0;    // J/mol at 0 C
  double slope = 0.0;        // J/(mol K)
  double correlation = 0.0;  // of the fit
};

struct MsResult {
  double ms_C = 0.0;  // martensite-start temperature, C; -273.15 C (single) where none
  LineFit fit;
  // How ms stands: no result where the fit does not fall with the temperature
  // (ms_fit_not_rising), where it gives no Ms above absolute zero
  // (below_absolute_zero, ms then -273.15 C), below kLowestCelsius
  // (below_lowest_temperature), where it is not-a-number, or where no
  // austenite is left (no_austenite, ms -273.15 C). ms keeps the model's value
  // whatever the status: the dialogue programs print it.
  ValueStatus status = ValueStatus::result;
};

// The whole-kelvin window of temperatures over which the fit is made.
struct MsWindow {
  std::int32_t low = 0;   // K
  std::int32_t high = 0;  // K
};

// The fit never starts below 413 K: a window reaching lower is replaced by
// 413 to 513 K, and the windows below all start there or higher.
inline constexpr std::int32_t kMsWindowLowest = 413;  // K

// An Ms at or below absolute zero (taken as -273 C) means there is none: it is
// reported as -273.15 C, held in single precision.
inline constexpr double kAbsoluteZeroCelsius = -273.0;          // C
inline constexpr double kNoMs = static_cast<double>(-273.15f);  // C

// The fixed window of the Ms of a steel: that of an isothermal transformation at 500 C.
inline constexpr MsWindow kSteelMsWindow{kMsWindowLowest, 773};

// Ms of austenite of the given carbon mole fraction, from a fit over `window`;
// the composition terms (dt_nm, dt_mag, omega_gamma, omega_alpha) are taken
// from `thermo`, the evaluation of the steel at any temperature.
FERROKIN_API MsResult martensite_start(const CompositionTerms& thermo, MsWindow window,
                                       double carbon_mole_fraction);

// Carbon wt% to the carbon mole fraction the Ms search takes.
FERROKIN_API double carbon_mole_fraction(double carbon_wt);

// Ms of the steel: its own carbon, the fixed window 413 to 773 K (the window
// of an isothermal transformation at 500 C).
FERROKIN_API MsResult steel_ms(const AlloyComposition& composition);

// How the steel's Ms stands: result, or why the model gives none (its Ms fit
// breaks down: below_lowest_temperature, below_absolute_zero,
// ms_fit_not_rising, e.g. plain carbon steels of 1.6 wt% C and more).
// !is_result(steel_ms_status(c)) is "the model gives no Ms for this steel".
FERROKIN_API ValueStatus steel_ms_status(const AlloyComposition& composition);

// The window of the Ms of the austenite left by an isothermal transformation at
// temperature_K: 413 to 773 K above 773.15 K (single), else T -/+ 80 K.
FERROKIN_API MsWindow isothermal_ms_window(double temperature_K);

// The same for a row of a cooling, at celsius (C): 413 to 773 K above 500 C,
// else T -/+ 80 K with T = celsius + 273.
FERROKIN_API MsWindow cooling_ms_window(double temperature_C);

// Ms (C) of the austenite left when the bainite fraction `bainite_fraction` of
// the specimen has formed at temperature_K (K): its carbon from the carbon
// balance with the ferrite, then the Ms search over `window` with the steel's
// composition terms from `thermo`. No austenite left: -273.15 C (single),
// status no_austenite, and no fit.
FERROKIN_API MsResult residual_ms(const CompositionTerms& thermo, double austenite_fraction,
                                  double bainite_fraction, double temperature_K, MsWindow window);

}  // namespace ferrokin
