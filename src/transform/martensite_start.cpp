/*
 * Finds the martensite start of a steel as given, or of the austenite left once bainite has
 * formed, by fitting a line over a temperature window with mstart. The window functions choose
 * that window from the transformation temperature. For leftover austenite, a carbon balance first
 * gives its carbon, which then goes to the fit. The two residual_ms overloads share that path and
 * differ only in whether the fit is looked up in a memo.
 */
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/units.hpp>

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/numerics.hpp"
#include "shared/dialogue_ms_window.hpp"
#include "transform/mstart.hpp"
#include "transform/residual_ms.hpp"
#include "transform/xalph.hpp"

namespace ferrokin {
namespace {

constexpr double kWtPercentToMoleFraction = single(0.04648878f);  // carbon, for Ms

// The residual austenite's window: around the transformation temperature,
// and the fixed one above it.
constexpr double kIsothermalFixedAbove = single(773.15f);  // K
constexpr double kCoolingFixedAbove = 500.0;               // C
// Both sides together give 160 K, which ms_ladder cuts into 8 K steps; a window starting below its
// lowest temperature is replaced there, keeping that step.
constexpr double kWindowHalfWidth = 80.0;                  // K

MsWindow around(double t) {
  return {truncate_kelvin(t - kWindowHalfWidth), truncate_kelvin(t + kWindowHalfWidth)};
}

}  // namespace

MsResult martensite_start(const CompositionTerms& thermo, MsWindow window,
                          double carbon_mole_fraction) {
  return mstart(thermo.dt_nm, thermo.dt_mag, thermo.omega_gamma, thermo.omega_alpha, window.low,
                window.high, carbon_mole_fraction);
}

double carbon_mole_fraction(double carbon_wt) {
  return kWtPercentToMoleFraction * carbon_wt;
}

MsResult steel_ms(const AlloyComposition& composition) {
  // Ms needs only the composition terms of a thermodynamic evaluation.
  return martensite_start(composition_terms(composition), kSteelMsWindow,
                          carbon_mole_fraction(composition.carbon));
}

ValueStatus steel_ms_status(const AlloyComposition& composition) {
  return steel_ms(composition).status;
}

// When the temperature lies less than 100 K above the fixed low end, or even below it, ms_ladder
// widens the window to 100 K.
MsWindow dialogue_ms_window(double temperature_K) {
  return {kMsWindowLowest, truncate_kelvin(temperature_K)};
}

MsWindow isothermal_ms_window(double temperature_K) {
  return temperature_K > kIsothermalFixedAbove ? kSteelMsWindow : around(temperature_K);
}

MsWindow cooling_ms_window(double celsius) {
  // The limit is compared in C, before the offset is added: 400 C becomes 673 K and the window 593
  // to 753 K, while 500 C itself still gets a window around it.
  return celsius > kCoolingFixedAbove ? kSteelMsWindow : around(celsius + kCelsiusOffset);
}

double residual_carbon(const CompositionTerms& thermo, double austenite_fraction,
                       double bainite_fraction, double temperature_K) {
  // Both fractions are of the whole specimen, so a = 0.8 and v = 0.3 leave 0.5 austenite beside
  // 0.3 bainite and 0.2 earlier ferrite.
  const double a = austenite_fraction;
  const double v = bainite_fraction;
  // The ferrite's carbon is added to xbar, as the carbon balance is written.
  return v == a ? NAN : (thermo.xbar + (v + (1.0 - a)) * xalph(temperature_K)) / (a - v);
}

namespace {

// The Ms of the austenite left after `bainite_fraction` of the specimen, from
// ms_of(carbon mole fraction of that austenite).
template <typename MsOf>
MsResult residual_ms_by(const CompositionTerms& thermo, double austenite_fraction,
                        double bainite_fraction, double temperature_K, MsOf ms_of) {
  // Returning here keeps the not-a-number carbon of this case out of the fit and the memo, and
  // gives it a status of its own.
  if (bainite_fraction == austenite_fraction) {
    // No austenite left, no martensite start.
    return {kNoMs, {}, ValueStatus::no_austenite};
  }
  return ms_of(residual_carbon(thermo, austenite_fraction, bainite_fraction, temperature_K));
}

}  // namespace

MsResult residual_ms(const CompositionTerms& thermo, double austenite_fraction,
                     double bainite_fraction, double temperature_K, MsWindow window) {
  return residual_ms_by(thermo, austenite_fraction, bainite_fraction, temperature_K,
                        [&](double carbon) { return martensite_start(thermo, window, carbon); });
}

MsResult memo_ms(const CompositionTerms& thermo, double carbon, MsWindow window,
                 ResidualMsMemo& memo) {
  // Keyed by the carbon's bits, so only an identical double finds a stored Ms. The composition
  // terms are not in the key, so a memo must serve one steel only. On a miss, the fit can still
  // reuse rungs stored for other carbons.
  return memo.ms.get({std::bit_cast<std::uint64_t>(carbon), window.low, window.high}, [&] {
    return mstart(thermo.dt_nm, thermo.dt_mag, thermo.omega_gamma, thermo.omega_alpha, window.low,
                  window.high, carbon, &memo.rungs);
  });
}

MsResult residual_ms(const CompositionTerms& thermo, double austenite_fraction,
                     double bainite_fraction, double temperature_K, MsWindow window,
                     ResidualMsMemo& memo) {
  return residual_ms_by(thermo, austenite_fraction, bainite_fraction, temperature_K,
                        [&](double carbon) { return memo_ms(thermo, carbon, window, memo); });
}

}  // namespace ferrokin
