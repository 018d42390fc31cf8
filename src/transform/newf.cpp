#include "transform/newf.hpp"

#include <array>
#include <cmath>

#include "common/numerics.hpp"

namespace ferrokin {
namespace {

// Temperature factor u = (T - 528)/150, held at 0.3 or above (at 573 K the
// quotient is 0.3 in double, still below the single-precision floor).
constexpr double kUOrigin = 528.0;  // K
constexpr double kUScale = 150.0;   // K
constexpr double kUFloor = single(0.3f);

// Nucleation term GN = 3.636 (T - 273.15) - 2540, J/mol (nucleation_term).
constexpr double kNucleationSlope = single(3.636f);  // J/(mol K)
constexpr double kNucleationZero = single(273.15f);  // K
constexpr double kNucleationOffset = 2540.0;         // J/mol

// Reduced driving force and activation energy: divided by 21117.56 T and by R T.
constexpr double kDrivingForceScale = 21117.56;  // J/(mol K)
constexpr double kGasConstant = 8.314;           // J/(mol K), the value of this law

constexpr std::int32_t kSeriesTerms = 20;

constexpr double factorial(std::int32_t n) {
  double product = 1.0;
  for (std::int32_t i = 1; i <= n; ++i) {
    product *= static_cast<double>(i);
  }
  return product;
}

// n n! for n = 1..20, the divisors of the series terms, formed once as every
// term would form them (n! multiplied up, then times n); all are whole numbers
// that double holds exactly.
constexpr std::array<double, kSeriesTerms + 1> kTermDivisors = [] {
  std::array<double, kSeriesTerms + 1> divisors{};
  for (std::int32_t n = 1; n <= kSeriesTerms; ++n) {
    divisors[static_cast<std::size_t>(n)] = static_cast<double>(n) * factorial(n);
  }
  return divisors;
}();

double temperature_factor(double t) {
  const double u = (t - kUOrigin) / kUScale;
  return u < kUFloor ? kUFloor : u;
}

// 1 + theta c, whose logarithm enters the time; a fraction below -1/c would make
// it negative, and the law then takes the logarithm of its magnitude.
double log_argument(double theta, double c) {
  const double y = 1.0 + theta * c;
  return y < 0.0 ? -y : y;
}

// The series with each term's divisor n n! formed at the term.
double funct_literal(double z) {
  double sum = 0.0;
  for (std::int32_t n = 1; n <= kSeriesTerms; ++n) {
    sum += ipow(z, n) / (static_cast<double>(n) * factorial(n));
  }
  return sum;
}

}  // namespace

double nucleation_term(double temperature_K) {
  return kNucleationSlope * (temperature_K - kNucleationZero) - kNucleationOffset;
}

double fact(std::int32_t n) {
  return factorial(n);
}

double funct(double z) {
  // The powers of z are formed once for all terms, each with the bits ipow
  // gives it; the terms are added in the order of n.
  const std::array<double, kSeriesTerms + 1> powers = ipow_table<kSeriesTerms>(z);
  double sum = 0.0;
  for (std::int32_t n = 1; n <= kSeriesTerms; ++n) {
    const auto k = static_cast<std::size_t>(n);
    sum += powers[k] / kTermDivisors[k];
  }
  return sum;
}

IsoTime newf(double t, double dg_max, double theta, double vmax, double grain_size,
             const ModelConstants& constants, double xbar) {
  // The whole law is the split one evaluated once, so the two agree to the bit.
  const IsothermalKinetics kinetics(t, dg_max, vmax, grain_size, constants, xbar);
  return {kinetics.time(theta), kinetics.u()};
}

IsoTime newf_literal(double t, double dg_max, double theta, double vmax, double grain_size,
                     const ModelConstants& constants, double xbar) {
  const double u = temperature_factor(t);
  const double k = constants.k1_over_u / u;
  const double beta = constants.lambda1 * (1.0 - constants.lambda2 * xbar);
  const double gn = nucleation_term(t);
  const double a = 1.0 / ((vmax * grain_size) * k);
  const double c = vmax * beta;
  const double g = (dg_max - gn) * constants.k2 / (kDrivingForceScale * t);
  const double e =
      dg_max * constants.k2 / (kDrivingForceScale * t) + constants.k2 / (kGasConstant * t);
  const double q = g / c;
  const double p = std::exp(e) / (a * (1.0 + c));
  const double y = log_argument(theta, c);
  const double b1 = std::log(y) + funct_literal(g * theta - q) - funct_literal(-q);
  const double b2 = std::log(1.0 - theta) + funct_literal(g * (1.0 - theta)) - funct_literal(g);
  return {p * (std::exp(q) * b1 - std::exp(-g) * b2), u};
}

IsothermalKinetics::IsothermalKinetics(double t, double dg_max, double vmax, double grain_size,
                                       const ModelConstants& constants, double xbar) {
  terms_.u = temperature_factor(t);
  const double k = constants.k1_over_u / terms_.u;
  const double beta = constants.lambda1 * (1.0 - constants.lambda2 * xbar);
  const double gn = nucleation_term(t);
  const double a = 1.0 / ((vmax * grain_size) * k);
  terms_.c = vmax * beta;
  terms_.g = (dg_max - gn) * constants.k2 / (kDrivingForceScale * t);
  const double e =
      dg_max * constants.k2 / (kDrivingForceScale * t) + constants.k2 / (kGasConstant * t);
  terms_.q = terms_.g / terms_.c;
  terms_.p = std::exp(e) / (a * (1.0 + terms_.c));
  terms_.exp_q = std::exp(terms_.q);
  terms_.exp_minus_g = std::exp(-terms_.g);
  terms_.s_minus_q = funct(-terms_.q);
  terms_.s_g = funct(terms_.g);
}

// t = P [exp(Q) (ln|1 + c theta| + S(G theta - Q) - S(-Q))
//        - exp(-G) (ln(1 - theta) + S(G (1 - theta)) - S(G))]

double IsothermalKinetics::time(double theta) const {
  const double y = log_argument(theta, terms_.c);
  const double b1 = std::log(y) + funct(terms_.g * theta - terms_.q) - terms_.s_minus_q;
  const double b2 = std::log(1.0 - theta) + funct(terms_.g * (1.0 - theta)) - terms_.s_g;
  return terms_.p * (terms_.exp_q * b1 - terms_.exp_minus_g * b2);
}

}  // namespace ferrokin
