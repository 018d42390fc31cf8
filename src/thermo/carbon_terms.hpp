#pragma once

#include "common/numerics.hpp"

namespace ferrokin {

// Enthalpy and entropy terms of interstitial carbon, as the diffusionless free
// energy takes them.
inline constexpr double kHGamma = 38575.0;  // J/mol, carbon in austenite
inline constexpr double kSGamma = 13.48;    // J/(mol K), carbon in austenite
// The nucleation driving force was fitted with the entropy term held in single
// precision.
inline constexpr double kSGammaSingle = single(13.48f);  // J/(mol K)

// Carbon in ferrite: one fit for low temperatures, another for high ones.
struct FerriteCarbonTerms {
  double h_alpha;  // J/mol
  double s_alpha;  // J/(mol K)
};
inline constexpr double kFerriteTermsSwitch = 1000.0;  // K
inline constexpr FerriteCarbonTerms kFerriteTermsLow{111918.0, 51.44};
inline constexpr FerriteCarbonTerms kFerriteTermsHigh{105525.0, 45.34521};

// The thermodynamic evaluation keeps 1000 K itself in the low fit, the Ms
// ladder puts it in the high one; each evaluation has always drawn its own
// boundary, and both are kept.
constexpr FerriteCarbonTerms ferrite_terms_up_to_switch(double t) {
  return t <= kFerriteTermsSwitch ? kFerriteTermsLow : kFerriteTermsHigh;
}
constexpr FerriteCarbonTerms ferrite_terms_below_switch(double t) {
  return t < kFerriteTermsSwitch ? kFerriteTermsLow : kFerriteTermsHigh;
}

// Carbon-carbon interaction energy of ferrite, J/mol.
inline constexpr double kOmegaAlpha = 48570.0;

}  // namespace ferrokin
