#pragma once

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"

namespace ferrokin {

// The ferrite and pearlite kinetics of Li, Niebuhr, Meekisho and Atteridge,
// "A computational model for the prediction of steel hardenability", Metall.
// Mater. Trans. B 29B (1998) 661-672. The isothermal time to the fraction X
// of what a reaction can reach (X of its share) at T (K):
//
//   tau(X, T) = F / (dT^3 exp(-Q / (R T))) S(X),
//   S(X) = integral from 0 to X of dx / (x^(0.4 (1 - x)) (1 - x)^(0.4 x)),
//
// with dT = Ae3 - T for ferrite and Ae1 - T for pearlite (K), and along a path
// the reduced time s = sum of dt dT^3 exp(-Q / (R T)) / F, X = S^-1(s).

// ASTM E112: the grain size in micrometres taken as the mean linear intercept
// l, G = -6.6439 log10(l / 1 mm) - 3.288 (G 7 is 28.3 um, G 8 is 20.0 um).
FERROKIN_API double astm_grain_size_number(double grain_size_um);

// S(X) for 0 <= X <= 1 (X is held to that range); S(1) = 2.05176400020872.
// Accurate to about 1e-12 of S over the whole range, the singular start
// x^-0.4 included (taken out by the substitution x = u^(5/3)).
FERROKIN_API double li_integral(double x);

// X with S(X) = s, for s >= 0; 1 from S(1) on (the reaction is complete at a
// finite reduced time: the rate falls to 0 only as (1 - X)^0.4).
FERROKIN_API double li_integral_inverse(double s);

// S(1), the reduced time that completes a reaction.
FERROKIN_API double li_integral_complete();

// Q = 27,500 cal/mol (115 kJ/mol), with R = 1.987 cal/(mol K): printed as
// "27,500 kcal/mol", a unit slip the nose of an isothermal curve shows (at
// Q dT = 3 R T^2, about 625 C for Ae3 = 800 C).
inline constexpr double kLiActivation = 27500.0;  // cal/mol
inline constexpr double kLiGasConstant = 1.987;   // cal/(mol K)

// F of ferrite, FC / 2^(0.41 G), FC = exp(1.00 + 6.31 C + 1.78 Mn + 0.31 Si +
// 1.12 Ni + 2.70 Cr + 4.06 Mo); s K^3.
FERROKIN_API double li_ferrite_factor(const AlloyComposition& composition, double grain_size_um);

// F of pearlite, PC / 2^(0.32 G), PC = exp(-4.25 + 4.12 C + 4.36 Mn + 0.44 Si
// + 1.71 Ni + 3.33 Cr + 5.19 sqrt(Mo)); s K^3.
FERROKIN_API double li_pearlite_factor(const AlloyComposition& composition, double grain_size_um);

// ds/dt = dT^3 exp(-Q / (R T)) / F (1/s) at temperature_K (K) with the
// undercooling dT (K) below the reaction's start; 0 where dT is not above 0.
FERROKIN_API double li_reduced_rate(double factor, double undercooling_k, double temperature_K);

// tau(X, T): the isothermal time (s) to the fraction x of the reaction's
// share at temperature_K (K) with the undercooling dT (K); infinite where dT
// is not above 0.
FERROKIN_API double li_isothermal_time(double factor, double undercooling_k, double temperature_K,
                                       double x);

}  // namespace ferrokin
