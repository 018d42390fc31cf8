#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/products/critical_temperatures.hpp>
#include <ferrokin/model/units.hpp>

#include <cmath>
#include <limits>

#include "common/numerics.hpp"
#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/xalph.hpp"

namespace ferrokin {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMoleFractionToWtPercent = single(21.510567f);  // carbon in ferrite

// The carbon range of the line's solve, wt%: the library's limits.
constexpr double kLeastCarbon = 0.0001;
constexpr double kMostCarbon = 2.0;

// Andrews' constant and the solute terms of Ac3 other than carbon, C.
double andrews_ac3_rest(const AlloyComposition& c, bool extended) {
  double rest =
      910.0 - 15.2 * c.nickel + 44.7 * c.silicon + 104.0 * c.vanadium + 31.5 * c.molybdenum;
  if (extended) {
    rest = rest - 30.0 * c.manganese - 11.0 * c.chromium;
  }
  return rest;
}

constexpr double kAndrewsCarbonSlope = 203.0;  // C per sqrt(wt% C)

// dg_max (J/mol) of austenite of the composition at celsius.
double driving_force(const AlloyComposition& composition, double celsius) {
  SoluteState state;
  return pelm_dg_max(pelm_terms(state, composition), kCelsiusOffset + celsius);
}

// The root of f between a and b, where f(a) and f(b) have opposite signs (or
// one is 0), by bisection until the bracket is no wider than `width`; NaN
// where the signs do not bracket one. Bisection, not a faster secant: dg_max
// comes from a search that stops within 10 J/mol, so it is not smooth to the
// last digits, and only a bracket is sure to close.
template <typename F>
double bisect(F f, double a, double b, double width) {
  double fa = f(a);
  const double fb = f(b);
  if (fa == 0.0) {
    return a;
  }
  if (fb == 0.0) {
    return b;
  }
  if (!(fa < 0.0) == !(fb < 0.0) || std::isnan(fa) || std::isnan(fb)) {
    return kNaN;
  }
  for (std::int32_t i = 0; i < 200 && std::fabs(b - a) > width; ++i) {
    const double m = 0.5 * (a + b);
    const double fm = f(m);
    if (fm == 0.0) {
      return m;
    }
    if ((fm < 0.0) == (fa < 0.0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

constexpr double kAe3Scan_K = 5.0;          // the downward scan for the first crossing
constexpr double kAe3Tolerance_K = 1e-6;    // the bisection's final bracket
constexpr double kCarbonTolerance = 1e-12;  // wt%

}  // namespace

std::string_view ae3_form_name(Ae3Form form) {
  switch (form) {
    case Ae3Form::andrews_extended:
      return "andrews_extended";
    case Ae3Form::andrews_short:
      return "andrews_short";
    case Ae3Form::paraequilibrium:
      break;
  }
  return "paraequilibrium";
}

double andrews_ac1_C(const AlloyComposition& c) {
  return 723.0 - 10.7 * c.manganese - 16.9 * c.nickel + 29.1 * c.silicon + 16.9 * c.chromium;
}

double andrews_ac3_C(const AlloyComposition& c, bool extended) {
  return andrews_ac3_rest(c, extended) - kAndrewsCarbonSlope * std::sqrt(c.carbon);
}

double paraequilibrium_ae3_C(const AlloyComposition& composition) {
  SoluteState state;
  const CompositionTerms terms = pelm_terms(state, composition);
  const auto force = [&](double celsius) { return pelm_dg_max(terms, kCelsiusOffset + celsius); };
  // dg_max is positive above Ae3 (the austenite is stable) and falls through
  // 0 on cooling; the first crossing met going down is the Ae3.
  double above = kAe3SearchTop_C;
  if (!(force(above) > 0.0)) {
    return kNaN;
  }
  for (double below = above - kAe3Scan_K; below >= kLowestCelsius; below -= kAe3Scan_K) {
    if (!(force(below) > 0.0)) {
      return bisect(force, below, above, kAe3Tolerance_K);
    }
    above = below;
  }
  return kNaN;
}

double ae3_C(const AlloyComposition& composition, Ae3Form form) {
  switch (form) {
    case Ae3Form::andrews_extended:
      return andrews_ac3_C(composition, true);
    case Ae3Form::andrews_short:
      return andrews_ac3_C(composition, false);
    case Ae3Form::paraequilibrium:
      break;
  }
  return paraequilibrium_ae3_C(composition);
}

double ae3_line_carbon_wt(const AlloyComposition& composition, double celsius, Ae3Form form) {
  if (form != Ae3Form::paraequilibrium) {
    // Ac3 = rest - 203 sqrt(C), solved for C.
    const double root =
        (andrews_ac3_rest(composition, form == Ae3Form::andrews_extended) - celsius) /
        kAndrewsCarbonSlope;
    const double carbon = root * root;
    return root >= 0.0 && carbon >= kLeastCarbon && carbon <= kMostCarbon ? carbon : kNaN;
  }
  // More carbon makes the austenite more stable: dg_max rises with it.
  AlloyComposition with = composition;
  return bisect(
      [&](double carbon) {
        with.carbon = carbon;
        return driving_force(with, celsius);
      },
      kLeastCarbon, kMostCarbon, kCarbonTolerance);
}

double ferrite_carbon_wt(double temperature_K) {
  return xalph(temperature_K) * kMoleFractionToWtPercent;
}

CriticalTemperatures critical_temperatures(const AlloyComposition& composition, Ae3Form form) {
  CriticalTemperatures t;
  t.form = form;
  t.ae1_C = andrews_ac1_C(composition);
  t.ae3_C = ae3_C(composition, form);
  t.ferrite_possible = t.ae3_C > t.ae1_C;
  t.eutectoid_carbon_wt = ae3_line_carbon_wt(composition, t.ae1_C, form);
  return t;
}

Ae3Line::Ae3Line(const AlloyComposition& composition, const CriticalTemperatures& critical)
    : form_(critical.form),
      composition_(composition),
      ae3_C_(critical.ae3_C),
      ae1_C_(critical.ae1_C),
      ferrite_possible_(critical.ferrite_possible) {
  if (!ferrite_possible_ || form_ != Ae3Form::paraequilibrium) {
    return;
  }
  // Node 0 is the steel itself; the others are solved at Ae3 - k step.
  carbon_[0] = composition.carbon;
  nodes_ = 1;
  while (nodes_ < kAe3LineNodes && ae3_C_ - (nodes_ - 1) * kAe3LineStep_K > ae1_C_) {
    const double celsius = ae3_C_ - nodes_ * kAe3LineStep_K;
    const double carbon = ae3_line_carbon_wt(composition, celsius, form_);
    // Beyond the carbon range the line is held at its last node.
    carbon_[static_cast<std::size_t>(nodes_)] =
        std::isnan(carbon) ? carbon_[static_cast<std::size_t>(nodes_ - 1)] : carbon;
    ++nodes_;
  }
}

double Ae3Line::carbon_wt(double celsius) const {
  if (!(celsius < ae3_C_)) {
    return composition_.carbon;
  }
  const double at = std::fmax(celsius, ae1_C_);
  if (form_ != Ae3Form::paraequilibrium) {
    const double carbon = ae3_line_carbon_wt(composition_, at, form_);
    return std::isnan(carbon) ? kMostCarbon : carbon;
  }
  if (nodes_ < 2) {
    return composition_.carbon;
  }
  const double steps = (ae3_C_ - at) / kAe3LineStep_K;
  const auto k = static_cast<std::int32_t>(std::fmin(std::floor(steps), nodes_ - 2));
  const double w = steps - k;
  const double low = carbon_[static_cast<std::size_t>(k)];
  const double high = carbon_[static_cast<std::size_t>(k) + 1];
  return low + w * (high - low);
}

double Ae3Line::ferrite_share(double celsius) const {
  if (!ferrite_possible_ || !(celsius < ae3_C_)) {
    return 0.0;
  }
  const double at = std::fmax(celsius, ae1_C_);
  const double c_gamma = carbon_wt(at);
  const double c_alpha = ferrite_carbon_wt(kCelsiusOffset + at);
  const double share = (c_gamma - composition_.carbon) / (c_gamma - c_alpha);
  return std::fmin(std::fmax(share, 0.0), 1.0);
}

}  // namespace ferrokin
