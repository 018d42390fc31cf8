#pragma once

namespace ferrokin {

// The four logarithms of fto1 that depend on the carbon alone. A fit over
// many temperatures at one carbon (the Ms ladder) forms them once; fto1 of a
// lone carbon forms them with the same routine, so both give the same bits.
struct CarbonLogs {
  double of_x_squared = 0.0;       // ln(x^2)
  double of_one_less_x_4th = 0.0;  // ln((1 - x)^4)
  double of_one_less_2x = 0.0;     // ln(1 - 2x)
  double of_three_less_4x = 0.0;   // ln(3 - 4x)
};

CarbonLogs carbon_logs(double x);

// The quasi-chemical terms of fto1 at carbon x for one temperature's
// interaction factors: the roots J, the site ratios A_gamma, B_gamma and
// A_alpha (with the numerators and A_gamma's denominator g91 takes) and the
// logarithms of their powers. g91 at the same x and temperature takes the same ones, so that a
// Newton step forms them once for the value and its slope.
struct SiteTerms {
  double jg = 0.0;
  double ja = 0.0;
  double n_a = 0.0;
  double m_a = 0.0;
  double n_b = 0.0;
  double n_alpha = 0.0;
  double a_gamma = 0.0;          // n_a / m_a
  double b_gamma = 0.0;          // n_b over its denominator
  double a_alpha = 0.0;          // n_alpha over its denominator
  double log_a_gamma_6th = 0.0;  // ln(A_gamma^6)
  double log_b_gamma_6th = 0.0;  // ln(B_gamma^6)
  double log_a_alpha_4th = 0.0;  // ln(A_alpha^4)
};

SiteTerms site_terms(double x, double delta_gamma, double delta_alpha);

// Free-energy change (J/mol) of austenite turning into ferrite of the same
// composition, at carbon mole fraction x and temperature t (K).
double fto1(double h_gamma, double s_gamma, double x, double t, double omega_gamma,
            double omega_alpha, double h_alpha, double s_alpha, double dg_fe, double delta_gamma,
            double delta_alpha);

// fto1 with the carbon's logarithms given: carbon_logs(x) makes it fto1.
double fto1(double h_gamma, double s_gamma, double x, const CarbonLogs& logs, double t,
            double omega_gamma, double omega_alpha, double h_alpha, double s_alpha, double dg_fe,
            double delta_gamma, double delta_alpha);

// fto1 with the carbon's logarithms and its site terms given
// (site_terms(x, delta_gamma, delta_alpha)).
double fto1(double h_gamma, double s_gamma, double x, const CarbonLogs& logs,
            const SiteTerms& sites, double t, double omega_gamma, double omega_alpha,
            double h_alpha, double s_alpha, double dg_fe);

// The slope the T0 Newton iteration uses for fto1 with respect to x (J/mol per
// unit mole fraction). Close to, but not exactly, the derivative of fto1; note
// the argument order differs from fto1's.
double g91(double x, double t, double omega_gamma, double omega_alpha, double h_alpha,
           double s_alpha, double dg_fe, double h_gamma, double s_gamma, double delta_gamma,
           double delta_alpha);

// g91 with the logarithms and site terms of fto1 at the same x and
// temperature given.
double g91(double x, const CarbonLogs& logs, const SiteTerms& sites, double t, double omega_gamma,
           double omega_alpha, double h_alpha, double s_alpha, double dg_fe, double h_gamma,
           double s_gamma, double delta_gamma, double delta_alpha);

}  // namespace ferrokin
