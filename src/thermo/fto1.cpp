#include "thermo/fto1.hpp"

#include <cmath>

#include "common/numerics.hpp"
#include "thermo/quasi_chemical.hpp"

namespace ferrokin {

namespace {

// Gas constant of the diffusionless free energy and its slope, held in single
// precision as the fitted model was; the callers' interaction factors use their
// own value.
constexpr double kGasConstantT0 = single(8.31432f);  // J/(mol K)

constexpr double kCalToJoule = single(4.187f);  // J per cal

// Critical-temperature term: it acts where T <= 28080 x / (1 - x).
constexpr double kCriticalScale = 28080.0;  // K per unit carbon ratio
constexpr double kUpperSplit = 1.0;         // reduced temperature above which the term vanishes
constexpr double kLowerSplit = 0.25;        // reduced temperature where the fits take over

constexpr double kPlainL = single(3.295f);  // l above the split, dimensionless
constexpr double kPlainM = 1.0;             // m above the split, dimensionless

// Fits l(f) and m(f), coefficients of f^0 .. f^6 (dimensionless).
constexpr double kL0 = single(0.2307f);
constexpr double kL1 = single(42.7974f);
constexpr double kL2 = single(233.8631f);  // subtracted
constexpr double kL3 = single(645.4485f);
constexpr double kL4 = single(954.3995f);  // subtracted
constexpr double kL5 = single(711.8095f);
constexpr double kL6 = single(211.5136f);  // subtracted
constexpr double kM0 = single(2.6702f);    // subtracted
constexpr double kM1 = single(45.6337f);
constexpr double kM2 = single(225.3965f);  // subtracted
constexpr double kM3 = single(567.7112f);
constexpr double kM4 = single(771.6466f);  // subtracted
constexpr double kM5 = single(538.1778f);
constexpr double kM6 = single(151.3818f);  // subtracted

// Weights of the critical-temperature term: the linear one is shared by the
// free energy and its slope, the quadratic one the slope rounds (below).
constexpr double kLinearWeight = single(0.6623741f);     // cal/(mol K)
constexpr double kQuadraticWeight = single(-50898.56f);  // cal/mol

// The slope's own approximations: quadratic fits of dm/dx and dl/dx against f,
// a rounded quadratic weight, and no cal-to-joule factor.
constexpr double kSlopeQuadraticWeight = 50898.0;  // dimensionless
constexpr double kQm1 = single(13.6112f);
constexpr double kQm0 = single(3.3948f);   // subtracted
constexpr double kQm2 = single(13.4376f);  // subtracted
constexpr double kQl1 = single(15.7462f);
constexpr double kQl0 = single(3.3118f);   // subtracted
constexpr double kQl2 = single(23.2449f);  // subtracted

}  // namespace

CarbonLogs carbon_logs(double x) {
  CarbonLogs logs;
  logs.of_x_squared = std::log(x * x);
  logs.of_one_less_x_4th = std::log(ipow(1.0 - x, 4));
  logs.of_one_less_2x = std::log(1.0 - 2.0 * x);
  logs.of_three_less_4x = std::log(3.0 - 4.0 * x);
  return logs;
}

SiteTerms site_terms(double x, double delta_gamma, double delta_alpha) {
  SiteTerms s;
  s.jg = j_gamma(x, delta_gamma);
  s.ja = j_alpha(x, delta_alpha);
  s.n_a = (s.jg - 1.0) + 3.0 * x;
  s.m_a = (1.0 + s.jg) - 3.0 * x;
  s.n_b = b_gamma_numerator(x, delta_gamma, s.jg);
  s.n_alpha = (s.ja - 3.0) + 5.0 * x;
  s.a_gamma = s.n_a / s.m_a;
  s.b_gamma = s.n_b / b_gamma_denominator(x, delta_gamma);
  s.a_alpha = s.n_alpha / ((3.0 + s.ja) - 5.0 * x);
  s.log_a_gamma_6th = std::log(ipow(s.a_gamma, 6));
  s.log_b_gamma_6th = std::log(ipow(s.b_gamma, 6));
  s.log_a_alpha_4th = std::log(ipow(s.a_alpha, 4));
  return s;
}

double fto1(double h_gamma, double s_gamma, double x, double t, double omega_gamma,
            double omega_alpha, double h_alpha, double s_alpha, double dg_fe, double delta_gamma,
            double delta_alpha) {
  return fto1(h_gamma, s_gamma, x, carbon_logs(x), t, omega_gamma, omega_alpha, h_alpha, s_alpha,
              dg_fe, delta_gamma, delta_alpha);
}

double fto1(double h_gamma, double s_gamma, double x, const CarbonLogs& logs, double t,
            double omega_gamma, double omega_alpha, double h_alpha, double s_alpha, double dg_fe,
            double delta_gamma, double delta_alpha) {
  return fto1(h_gamma, s_gamma, x, logs, site_terms(x, delta_gamma, delta_alpha), t, omega_gamma,
              omega_alpha, h_alpha, s_alpha, dg_fe);
}

double fto1(double h_gamma, double s_gamma, double x, const CarbonLogs& logs,
            const SiteTerms& sites, double t, double omega_gamma, double omega_alpha,
            double h_alpha, double s_alpha, double dg_fe) {
  const double r = kGasConstantT0;

  const double f = ((1.0 - x) * t) / (kCriticalScale * x);
  double h = 0.0;
  if (!(f > kUpperSplit)) {
    double l;
    double m;
    if (f > kLowerSplit) {
      m = kPlainM;
      l = kPlainL;
    } else {
      l = ((kL0 + kL1 * f) - (kL2 * f) * f) + ((kL3 * f) * f) * f;
      l = l - kL4 * ipow(f, 4);
      l = l + kL5 * ipow(f, 5);
      l = l - kL6 * ipow(f, 6);
      m = (kM1 * f - kM0) - (kM2 * f) * f;
      m = m + kM3 * ipow(f, 3);
      m = m - kM4 * ipow(f, 4);
      m = m + kM5 * ipow(f, 5);
      m = m - kM6 * ipow(f, 6);
    }
    h = kCalToJoule *
        (kLinearWeight * ((t * l) * x) + (kQuadraticWeight * ipow(x * m, 2)) / (1.0 - x));
  }

  double sum = ((x * r) * t) * logs.of_x_squared;
  sum = sum + x * ((4.0 * omega_alpha + ((h_alpha - h_gamma) - (s_alpha - s_gamma) * t)) -
                   6.0 * omega_gamma);
  sum = sum - logs.of_one_less_x_4th * ((t * r) * (1.0 - x));
  sum = sum + logs.of_one_less_2x * (((r * 5.0) * t) * (1.0 - 2.0 * x));
  sum = sum - sites.log_a_gamma_6th * ((t * r) * x);
  sum = sum - sites.log_b_gamma_6th * ((t * r) * (1.0 - x));
  sum = sum + logs.of_three_less_4x * (((r * 3.0) * t) * x);
  sum = sum + sites.log_a_alpha_4th * ((t * r) * x);

  return (dg_fe * (1.0 - x) + sum) + h;
}

double g91(double x, double t, double omega_gamma, double omega_alpha, double h_alpha,
           double s_alpha, double dg_fe, double h_gamma, double s_gamma, double delta_gamma,
           double delta_alpha) {
  return g91(x, carbon_logs(x), site_terms(x, delta_gamma, delta_alpha), t, omega_gamma,
             omega_alpha, h_alpha, s_alpha, dg_fe, h_gamma, s_gamma, delta_gamma, delta_alpha);
}

double g91(double x, const CarbonLogs& logs, const SiteTerms& sites, double t, double omega_gamma,
           double omega_alpha, double h_alpha, double s_alpha, double dg_fe, double h_gamma,
           double s_gamma, double delta_gamma, double delta_alpha) {
  const double r = kGasConstantT0;
  const double jg = sites.jg;
  const double ja = sites.ja;

  // The slope takes the plain constants below the split and the fits above it,
  // the other way round from fto1.
  const double f = t / ((kCriticalScale * x) / (1.0 - x));
  double l = 0.0;
  double m = 0.0;
  if (!(f > kUpperSplit)) {
    if (f < kLowerSplit) {
      m = kPlainM;
      l = kPlainL;
    } else {
      l = (kL0 + kL1 * f) - kL2 * (f * f);
      l = l + kL3 * ipow(f, 3);
      l = l - kL4 * ipow(f, 4);
      l = l + kL5 * ipow(f, 5);
      l = l - kL6 * ipow(f, 6);
      m = (-kM0 + kM1 * f) - kM2 * (f * f);
      m = m + kM3 * ipow(f, 3);
      m = m - kM4 * ipow(f, 4);
      m = m + kM5 * ipow(f, 5);
      m = m - kM6 * ipow(f, 6);
    }
  }

  const double n_alpha = sites.n_alpha;
  const double n_a = sites.n_a;
  const double m_a = sites.m_a;
  const double n_b = sites.n_b;

  const double djg = (delta_gamma * (8.0 * x) + ((x - 1.0) - 2.0 * delta_gamma)) / jg;
  const double dja = (x * (16.0 * delta_alpha) + ((9.0 * x - 9.0) - 6.0 * delta_alpha)) / ja;

  const double k =
      4.0 * omega_alpha + (((h_alpha - h_gamma) - t * (s_alpha - s_gamma)) - 6.0 * omega_gamma);

  // ln(x^2), ln((1 - x)^4), ln(3 - 4x) and the site ratios' logarithms are
  // those of fto1 at the same x, formed once for both.
  double d = (2.0 + logs.of_x_squared) + 4.0;
  d = (logs.of_one_less_x_4th + d) - 10.0;
  d = d - std::log(ipow(1.0 - 2.0 * x, 10));
  d = (d - sites.log_a_gamma_6th) - 6.0 * ((((3.0 - djg) * n_a) / m_a + (djg + 3.0)) * (x / n_a));
  d = (sites.log_b_gamma_6th + d) -
      ((1.0 - sites.b_gamma) * (4.0 * delta_gamma) - djg) * (((1.0 - x) / n_b) * 6.0);
  d = 3.0 * (logs.of_three_less_4x - (4.0 * x) / (3.0 - 4.0 * x)) + d;
  d = ((5.0 - dja) * sites.a_alpha + (dja + 5.0)) * ((x / n_alpha) * 4.0) +
      (d + sites.log_a_alpha_4th);

  double dh = 0.0;
  if (!(f > kUpperSplit)) {
    const double qm =
        (t * ((kQm1 * f - kQm0) - kQm2 * (f * f))) / (kCriticalScale * ((1.0 - x) * (1.0 - x)));
    const double ql =
        (t * ((kQl1 * f - kQl0) - kQl2 * (f * f))) / (kCriticalScale * ((1.0 - x) * (1.0 - x)));
    const double p1 = (kSlopeQuadraticWeight * ((x * m) * (x * m))) / ((1.0 - x) * (1.0 - x));
    const double p2 =
        -(kSlopeQuadraticWeight * ((2.0 * x) * (m * m) + (x * x) * ((2.0 * m) * qm))) / (1.0 - x);
    dh = kLinearWeight * ((t * ql) * x) + ((p1 + p2) + kLinearWeight * (t * l));
  }

  return (((t * r) * d + k) + dh) - dg_fe;
}

}  // namespace ferrokin
