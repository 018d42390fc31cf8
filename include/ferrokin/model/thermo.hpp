#pragma once

#include <string>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/value_status.hpp"

namespace ferrokin {

// Below this temperature the T0 and T0' solves give no result
// (ValueStatus::lost_in_rounding). The ferrite's interaction factor
// 1 - exp(-48570 J/mol / RT) comes within 3e-13 of 1 there, the numerator of
// the ferrite's site ratio, (J_alpha - 3) + 5x, is the difference of two numbers
// that agree in all but their last few digits, and the rounding of the
// free-energy change the solves balance grows past 5 J/mol: it doubles every
// 5 K further down, reaches the solves' tolerance of 10 J/mol at -75 C and
// some 500 J/mol at -100 C, and below about -105 C the ratio rounds to 0 and
// its logarithm makes not-a-number.
inline constexpr double kT0LowestCelsius = -70.0;  // C

// A T0 solve that ends further than this from its balance has found no T0
// carbon (ValueStatus::not_converged): a quarter of the 400 J/mol stored in
// the ferrite that defines T0'. The solves stop after 8 updates with a slope
// that is not quite the derivative; where bainite forms they end within some
// 30 J/mol, and the values the dialogue programs print are those. Above about
// 1000 C they stop hundreds of J/mol away, at carbons that admit bainite
// where none can form.
inline constexpr double kT0Unsolved = 100.0;  // J/mol

// The part of the thermodynamics of a steel that does not depend on the
// temperature, worked out once from its composition (composition_terms): all
// the Ms searches need, and what thermo_at and t0_prime_at start from.
struct CompositionTerms {
  double xbar = 0.0;         // mean carbon mole fraction of the austenite (XBAR)
  double omega_gamma = 0.0;  // carbon-carbon interaction energy of austenite, J/mol
  double omega_alpha = 0.0;  // carbon-carbon interaction energy of ferrite, J/mol
  double dt_nm = 0.0;        // temperature-shift sum, 141 times it is added to the iron term
  double dt_mag = 0.0;       // temperature-shift sum, 100 K times it is taken from T
};

// Everything one thermodynamic evaluation at one temperature yields: the
// composition terms and what the temperature adds to them.
struct ThermoResult : CompositionTerms {
  double xto = 0.0;     // T0 carbon mole fraction, no stored energy (XTO)
  double xto400 = 0.0;  // T0 carbon mole fraction, 400 J/mol stored in ferrite (XTO400)
  double dg_max = 0.0;  // para-equilibrium nucleation driving force, J/mol
  // How xto, xto400 and dg_max stand (thermo_at, t0_prime_at). A value that is
  // no result keeps the bits the model computed, which the dialogue programs
  // print; every other client shows it as no result.
  ValueStatus xto_status = ValueStatus::result;
  ValueStatus xto400_status = ValueStatus::result;
  ValueStatus dg_max_status = ValueStatus::result;
};

// The first of xto400, xto and dg_max that is no result, its status; result
// where all three are results.
constexpr ValueStatus thermo_status(const ThermoResult& thermo) {
  for (const ValueStatus status : {thermo.xto400_status, thermo.xto_status, thermo.dg_max_status}) {
    if (!is_result(status)) {
      return status;
    }
  }
  return ValueStatus::result;
}

// The statuses of xto400, xto and dg_max as a text: the names of the
// reasons of those that are no result, each once, joined by ';' (e.g.
// "lost_in_rounding;not_a_number"), or "result" where all three are results.
FERROKIN_API std::string thermo_status_text(const ThermoResult& thermo);

// The thermodynamics of the steel at temperature_K (K). xto and xto400 are
// exactly 0 where their solve fell to zero carbon (no T0 at that temperature).
// The statuses say which of xto, xto400 and dg_max are no result: the T0 solves
// below kT0LowestCelsius (lost_in_rounding), or ending not-a-number or further
// than kT0Unsolved from their balance; the nucleus search ending
// not-a-number or at its limit of passes.
FERROKIN_API ThermoResult thermo_at(const AlloyComposition& composition, double temperature_K);

// The composition terms of the steel: xbar, the interaction energies and the
// temperature-shift sums, as thermo_at gives them at any temperature.
FERROKIN_API CompositionTerms composition_terms(const AlloyComposition& composition);

// thermo_at from the composition terms worked out once (composition_terms):
// the same bits, without the solute conversion at every temperature of a
// steel.
FERROKIN_API ThermoResult thermo_at(const CompositionTerms& terms, double temperature_K);

// Of thermo_at(terms, temperature_K), only what the isothermal tests need
// (bainite_forms): the composition terms and xto400, the T0' carbon, with the
// same bits and status; xto and dg_max are left at 0. About half the work of
// thermo_at.
FERROKIN_API ThermoResult t0_prime_at(const CompositionTerms& terms, double temperature_K);

}  // namespace ferrokin
