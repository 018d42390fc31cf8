#pragma once

namespace ferrokin {

// Free-energy change (J/mol) of austenite turning into ferrite of the same
// composition, at carbon mole fraction x and temperature t (K).
double fto1(double h_gamma, double s_gamma, double x, double t, double omega_gamma,
            double omega_alpha, double h_alpha, double s_alpha, double dg_fe, double delta_gamma,
            double delta_alpha);

// The slope the T0 Newton iteration uses for fto1 with respect to x (J/mol per
// unit mole fraction). Close to, but not exactly, the derivative of fto1; note
// the argument order differs from fto1's.
double g91(double x, double t, double omega_gamma, double omega_alpha, double h_alpha,
           double s_alpha, double dg_fe, double h_gamma, double s_gamma, double delta_gamma,
           double delta_alpha);

}  // namespace ferrokin
