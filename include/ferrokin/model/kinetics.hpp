#pragma once

#include "ferrokin/export.hpp"
#include "ferrokin/model/thermo.hpp"

namespace ferrokin {

// Constants of the bainite kinetics.
struct ModelConstants {
  double k1_over_u = 0.0;  // K1/u, mm^-1 s
  double lambda1 = 0.0;    // Lambda 1
  double k2 = 0.0;         // K2, J/mol
  double lambda2 = 0.0;    // Lambda 2
};

// The values every calculation uses.
inline constexpr ModelConstants kModelConstants{34.458, 147.5, 20980.0, 30.327};

// Carbon mole fraction of bainitic ferrite at temperature_K (K).
FERROKIN_API double ferrite_carbon(double temperature_K);

// vmax: the largest fraction of the austenite that can become bainite at
// temperature_K (K), by the lever rule between the ferrite carbon and xto.
// Not limited to 0..1: negative when xbar exceeds xto.
FERROKIN_API double bainite_limit(double temperature_K, double xto, double xbar);

// Whether the isothermal reaction can start: XTO400 a result (xto400_status),
// not 0, and XBAR not above it. An XTO400 that is no result admits no bainite;
// where that matters, its status says the test could not be made.
FERROKIN_API bool bainite_forms(const ThermoResult& thermo);

// The nucleation term GN of the kinetic law at temperature_K (K), J/mol:
// 3.636 (T - 273.15) - 2540, the least (most negative) driving force at which
// bainite nucleates displacively. The kinetic law's activation term G is
// (dg_max - GN) K2 / (21117.56 T): negative where the driving force is below GN.
FERROKIN_API double nucleation_term(double temperature_K);

// Whether bainite can nucleate at temperature_K (K) by the kinetic law's
// nucleation condition: the nucleation driving force dg_max (J/mol) below GN,
// and GN below 0. GN rises through 0 at 971.7 K (698.7 C); above that it
// would admit a nucleus whose formation raises the free energy, which is no
// nucleation, so the condition holds nowhere there. A not-a-number fails it.
FERROKIN_API bool bainite_nucleates(double temperature_K, double dg_max);

// Whether the kinetic law's carbon term 1 - Lambda2 xbar stays above 0, the
// range where its times are positive: carbon mole fractions below 1/Lambda2
// (0.033, about 0.7 wt% C). Beyond it the law gives times that are negative or
// not finite, and the diagrams of such a steel are not to be trusted.
FERROKIN_API bool kinetics_in_range(double xbar, const ModelConstants& constants = kModelConstants);

struct IsoTime {
  double time = 0.0;  // s
  double u = 0.0;     // temperature factor of the kinetic law, printed under u
};

namespace detail {

// What IsothermalKinetics works out at construction; not part of the
// interface (its members may change with any release).
struct IsothermalTerms {
  double u;            // temperature factor
  double c;            // vmax times the carbon term beta
  double g;            // reduced activation term G
  double q;            // G / c
  double p;            // exp(E) / (a (1 + c)), s
  double exp_q;        // exp(Q)
  double exp_minus_g;  // exp(-G)
  double s_minus_q;    // series at -Q
  double s_g;          // series at G
};

}  // namespace detail

// The kinetic law at one temperature, where only the fraction changes: the
// isothermal time to turn the fraction theta (0 <= theta < 1) of the
// attainable bainite vmax into bainite. Everything that depends on the
// temperature, the driving force, vmax, the grain size and xbar is worked out
// once at construction, so a search over theta costs two logarithms and two
// series per trial.
//
// Both members are kept out of line: when both operands of a product or sum
// are not-a-number, which one's sign survives depends on the operand order the
// compiler picks at each inlined copy, so one compiled copy is what keeps every
// caller bit-identical.
class FERROKIN_API IsothermalKinetics {
 public:
  // temperature_K in K, dg_max in J/mol, grain_size in micrometres.
  [[gnu::noinline]] IsothermalKinetics(double temperature_K, double dg_max, double vmax,
                                       double grain_size, const ModelConstants& constants,
                                       double xbar);

  [[gnu::noinline]] double time(double theta) const;  // s
  double u() const { return terms_.u; }

 private:
  detail::IsothermalTerms terms_;
};

// The isothermal time (s) at temperature_K (K) to reach the fraction theta of
// vmax, with the thermodynamics `thermo` of that temperature and the grain
// size in micrometres.
FERROKIN_API IsoTime isothermal_time(double temperature_K, const ThermoResult& thermo, double vmax,
                                     double theta, double grain_size,
                                     const ModelConstants& constants = kModelConstants);

}  // namespace ferrokin
