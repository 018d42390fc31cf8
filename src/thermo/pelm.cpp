#include "thermo/pelm.hpp"

#include <ferrokin/model/units.hpp>
#include <ferrokin/model/value_status.hpp>

#include <cmath>

#include "thermo/axto.hpp"
#include "thermo/carbon_terms.hpp"
#include "thermo/energy.hpp"
#include "thermo/fto1.hpp"
#include "thermo/omega.hpp"
#include "thermo/para_equilibrium.hpp"

namespace ferrokin {

namespace {

constexpr double kGasConstant = 8.31432;  // J/(mol K), for the interaction factors and dg_max

constexpr double kStoredEnergy = 400.0;  // J/mol stored in bainitic ferrite
constexpr double kStartXto400 = 0.06;    // mole fraction, start of the XTO400 solve
constexpr double kStartXto = 0.07;       // mole fraction, start of the XTO solve

// What the nucleus search and both T0 solves take at temperature t.
struct TemperatureTerms {
  double h_alpha = 0.0;
  double s_alpha = 0.0;
  double dg_fe = 0.0;
  double delta_gamma = 0.0;
  double delta_alpha = 0.0;
};

// The composition terms with the starts of the T0 solves.
ThermoResult start(const CompositionTerms& terms) {
  ThermoResult out;
  out.xbar = terms.xbar;
  out.omega_gamma = terms.omega_gamma;
  out.dt_nm = terms.dt_nm;
  out.dt_mag = terms.dt_mag;
  out.omega_alpha = terms.omega_alpha;
  out.xto = kStartXto;
  out.xto400 = kStartXto400;
  return out;
}

TemperatureTerms temperature_terms(const ThermoResult& out, double t) {
  const double r = kGasConstant;
  const FerriteCarbonTerms ferrite = ferrite_terms_up_to_switch(t);
  TemperatureTerms at;
  at.h_alpha = ferrite.h_alpha;
  at.s_alpha = ferrite.s_alpha;
  at.dg_fe = energy(t, out.dt_nm, out.dt_mag);
  // With omega_gamma 8054 J/mol at 700 K, RT is about 5820 J/mol and delta_gamma about 0.75.
  at.delta_gamma = 1.0 - std::exp(-(out.omega_gamma / (r * t)));
  at.delta_alpha = 1.0 - std::exp(-(out.omega_alpha / (r * t)));
  return at;
}

// How a T0 solve's carbon stands. Its value is the model's whatever this says.
ValueStatus t0_status(double t, double x, const AxtoResult& solved) {
  if (t < kCelsiusOffset + kT0LowestCelsius) {
    return ValueStatus::lost_in_rounding;
  }
  if (std::isnan(x)) {
    return ValueStatus::not_a_number;
  }
  return std::fabs(solved.residual) > kT0Unsolved ? ValueStatus::not_converged
                                                  : ValueStatus::result;
}

// The carbon's logarithms at the starts of the T0 solves, formed once; none
// for another start.
const CarbonLogs* start_logs(double x) {
  static const CarbonLogs xto400 = carbon_logs(kStartXto400);
  static const CarbonLogs xto = carbon_logs(kStartXto);
  return x == kStartXto400 ? &xto400 : x == kStartXto ? &xto : nullptr;
}

// T0 (stored_energy 0) or T0' (400 J/mol) into x, from the start x holds, and
// its status.
void solve_t0(ThermoResult& out, const TemperatureTerms& at, double t, double& x,
              double stored_energy, ValueStatus& status) {
  const AxtoResult solved =
      axto(kHGamma, kSGamma, at.h_alpha, at.s_alpha, x, t, out.omega_gamma, out.omega_alpha,
           at.dg_fe, at.delta_gamma, at.delta_alpha, stored_energy, start_logs(x));
  status = t0_status(t, x, solved);
}

// The para-equilibrium nucleation driving force at t and how it stands.
struct NucleationForce {
  double value = 0.0;  // J/mol
  ValueStatus status = ValueStatus::result;
};

NucleationForce nucleation_driving_force(const ThermoResult& out, const TemperatureTerms& at,
                                         double t) {
  const double r = kGasConstant;
  const double carbon_term_gamma = cg(out.xbar, t, out.omega_gamma, r);
  const double iron_term_gamma = afeg(out.xbar, at.delta_gamma);
  const GmaaxResult nucleus = gmaax(carbon_term_gamma, out.omega_alpha, at.dg_fe, r, t,
                                    iron_term_gamma, at.h_alpha, at.s_alpha);
  NucleationForce force;
  force.value = (nucleus.carbon_term_alpha - carbon_term_gamma) * (t * r);
  if (std::isnan(force.value)) {
    force.status = ValueStatus::not_a_number;
  } else if (nucleus.passes >= kNucleusMaxPasses &&
             !(std::fabs(nucleus.balance) <= kNucleusBalanceTolerance)) {
    force.status = ValueStatus::not_converged;
  }
  return force;
}

}  // namespace

CompositionTerms pelm_terms(SoluteState& state, const AlloyComposition& alloy) {
  const OmegaResult solute = omega(state, alloy, 0);
  CompositionTerms terms;
  terms.xbar = solute.xbar;
  terms.omega_gamma = solute.omega_gamma;
  terms.omega_alpha = kOmegaAlpha;
  terms.dt_nm = solute.dt_nm;
  terms.dt_mag = solute.dt_mag;
  return terms;
}

namespace {

// pelm_at, or (`whole` false) only its T0' solve where that gives no carbon:
// the three parts do not depend on one another.
ThermoResult evaluate_at(const CompositionTerms& terms, double t, bool whole) {
  ThermoResult out = start(terms);
  const TemperatureTerms at = temperature_terms(out, t);
  solve_t0(out, at, t, out.xto400, kStoredEnergy, out.xto400_status);
  if (!whole && out.xto400 == 0.0 && is_result(out.xto400_status)) {
    out.xto = 0.0;
    return out;
  }
  const NucleationForce force = nucleation_driving_force(out, at, t);
  out.dg_max = force.value;
  out.dg_max_status = force.status;
  solve_t0(out, at, t, out.xto, 0.0, out.xto_status);
  return out;
}

}  // namespace

ThermoResult pelm_at(const CompositionTerms& terms, double t) {
  return evaluate_at(terms, t, true);
}

ThermoResult pelm_for_bainite(const CompositionTerms& terms, double t) {
  return evaluate_at(terms, t, false);
}

double pelm_dg_max(const CompositionTerms& terms, double t) {
  const ThermoResult out = start(terms);
  return nucleation_driving_force(out, temperature_terms(out, t), t).value;
}

ThermoResult pelm_xto400(const CompositionTerms& terms, double t) {
  ThermoResult out = start(terms);
  const TemperatureTerms at = temperature_terms(out, t);
  solve_t0(out, at, t, out.xto400, kStoredEnergy, out.xto400_status);
  out.xto = 0.0;
  return out;
}

ThermoResult pelm(SoluteState& state, const AlloyComposition& alloy, double t) {
  return pelm_at(pelm_terms(state, alloy), t);
}

}  // namespace ferrokin
