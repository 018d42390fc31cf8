#include "thermo/para_equilibrium.hpp"

#include <cmath>

#include "common/numerics.hpp"
#include "thermo/carbon_terms.hpp"
#include "thermo/quasi_chemical.hpp"

namespace ferrokin {

namespace {

constexpr double kCarbonFloorGamma = 1e-10;  // mole fraction below which ln x is held
constexpr double kLnCarbonFloorGamma = -23.025850929940457;  // ln(1e-10)

// Start of the ferrite-carbon search: linear in T, clamped to a sane range.
constexpr double kStartSlope = 0.00000063998;  // per K
constexpr double kStartOffset = 0.0003027;     // mole fraction
constexpr double kStartLowest = 1e-8;          // mole fraction
constexpr double kStartHighest = 3.2e-4;       // mole fraction

constexpr double kDiluteFerrite = 1e-8;  // mole fraction below which ln(1 - x) is replaced
constexpr double kStepLimit = 0.3;       // share of x_alpha a step larger than x_alpha becomes

}  // namespace

double cg(double x, double t, double omega_gamma, double gas_constant) {
  const double r = gas_constant;
  const double delta_gamma = 1.0 - std::exp(-(omega_gamma / (t * r)));
  if (x <= kCarbonFloorGamma) {
    return kLnCarbonFloorGamma;
  }
  const double j = j_gamma(x, delta_gamma);
  const double a = (3.0 * x + (j - 1.0)) / ((1.0 + j) - 3.0 * x);
  double term = 5.0 * std::log((1.0 - 2.0 * x) / x) + (6.0 * omega_gamma) / (t * r);
  term = (kHGamma - t * kSGammaSingle) / (t * r) + term;
  return std::log(ipow(a, 6)) + term;
}

double afeg(double x, double delta_gamma) {
  const double j = j_gamma(x, delta_gamma);
  const double term = 5.0 * std::log((1.0 - x) / (1.0 - 2.0 * x));
  const double b = b_gamma_numerator(x, delta_gamma, j) / b_gamma_denominator(x, delta_gamma);
  return std::log(ipow(b, 6)) + term;
}

GmaaxResult gmaax(double carbon_term_gamma, double omega_alpha, double dg_fe, double gas_constant,
                  double t, double iron_term_gamma, double h_alpha, double s_alpha) {
  const double r = gas_constant;
  double xa = kStartSlope * t - kStartOffset;
  if (xa < kStartLowest) {
    xa = kStartLowest;
  }
  if (xa > kStartHighest) {
    xa = kStartHighest;
  }

  // exp(-omega/RT) is kept apart from delta_alpha: at low temperature it is
  // far below the rounding of J_alpha near 3, and the ferrite site ratio is
  // formed from it directly instead of from that cancellation.
  const double ea = std::exp(-(omega_alpha / (t * r)));
  const double delta_alpha = 1.0 - ea;

  GmaaxResult out;
  for (std::int32_t pass = 1;; ++pass) {
    const double ja = j_alpha(xa, delta_alpha);
    const double m = (3.0 + ja) - 5.0 * xa;
    const double aa = ((((4.0 * ea) * xa) * (3.0 - 4.0 * xa)) / m) / m;
    const double q = (3.0 - 4.0 * xa) / xa;
    const double k = (4.0 * omega_alpha + (h_alpha - s_alpha * t)) / (t * r);
    const double carbon_term_alpha = std::log(aa * aa * aa * aa * q * q * q) + k;
    const double l = xa > kDiluteFerrite ? std::log(1.0 - xa) : xa;
    const double f = ((l - iron_term_gamma) * (r * t) + dg_fe) -
                     (carbon_term_alpha - carbon_term_gamma) * (r * t);

    out.carbon_term_alpha = carbon_term_alpha;
    out.x_alpha = xa;
    out.passes = pass;
    out.balance = f;
    // Only unphysical input gets near the limit of passes.
    if (std::fabs(f) <= kNucleusBalanceTolerance || std::isnan(f) || pass >= kNucleusMaxPasses) {
      break;
    }

    const double d1 = ((4.0 * xa - 3.0) / (xa * xa) - 4.0 / xa) * ((3.0 * xa) / (3.0 - 4.0 * xa));
    const double dja =
        (xa * (32.0 * delta_alpha) + ((-(12.0 * delta_alpha) - 18.0) + 18.0 * xa)) * (0.5 / ja);
    const double d2 =
        4.0 * (((1.0 / xa - 4.0 / (3.0 - 4.0 * xa)) - (dja - 5.0) / m) - (dja - 5.0) / m);
    const double d = d1 + d2;
    const double w = 1.0 / (xa - 1.0);

    double s = f / ((w - d) * (r * t));
    if (s > xa) {
      s = kStepLimit * xa;
    }
    xa = std::fabs(xa - s);
  }
  return out;
}

}  // namespace ferrokin
