#include "thermo/pelm.hpp"

#include <cmath>

#include "thermo/axto.hpp"
#include "thermo/carbon_terms.hpp"
#include "thermo/energy.hpp"
#include "thermo/omega.hpp"
#include "thermo/para_equilibrium.hpp"

namespace ferrokin {

namespace {

constexpr double kGasConstant = 8.31432;  // J/(mol K), for the interaction factors and dg_max

constexpr double kStoredEnergy = 400.0;  // J/mol stored in bainitic ferrite
constexpr double kStartXto400 = 0.06;    // mole fraction, start of the XTO400 solve
constexpr double kStartXto = 0.07;       // mole fraction, start of the XTO solve

}  // namespace

ThermoResult pelm(SoluteState& state, const AlloyComposition& alloy, double t) {
  const double r = kGasConstant;
  const OmegaResult solute = omega(state, alloy, 0);

  ThermoResult out;
  out.xbar = solute.xbar;
  out.omega_gamma = solute.omega_gamma;
  out.dt_nm = solute.dt_nm;
  out.dt_mag = solute.dt_mag;
  out.omega_alpha = kOmegaAlpha;
  out.xto = kStartXto;
  out.xto400 = kStartXto400;
  const FerriteCarbonTerms ferrite = ferrite_terms_up_to_switch(t);
  const double h_alpha = ferrite.h_alpha;
  const double s_alpha = ferrite.s_alpha;

  const double dg_fe = energy(t, out.dt_nm, out.dt_mag);
  const double delta_gamma = 1.0 - std::exp(-(out.omega_gamma / (r * t)));
  const double delta_alpha = 1.0 - std::exp(-(out.omega_alpha / (r * t)));

  const double carbon_term_gamma = cg(out.xbar, t, out.omega_gamma, r);
  const double iron_term_gamma = afeg(out.xbar, delta_gamma);
  const GmaaxResult nucleus =
      gmaax(carbon_term_gamma, out.omega_alpha, dg_fe, r, t, iron_term_gamma, h_alpha, s_alpha);
  out.dg_max = (nucleus.carbon_term_alpha - carbon_term_gamma) * (t * r);

  axto(kHGamma, kSGamma, h_alpha, s_alpha, out.xto400, t, out.omega_gamma, out.omega_alpha, dg_fe,
       delta_gamma, delta_alpha, kStoredEnergy);
  axto(kHGamma, kSGamma, h_alpha, s_alpha, out.xto, t, out.omega_gamma, out.omega_alpha, dg_fe,
       delta_gamma, delta_alpha, 0.0);
  return out;
}

}  // namespace ferrokin
