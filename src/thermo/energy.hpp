#pragma once

namespace ferrokin {

// Free-energy change of iron, austenite to ferrite, in J/mol at temperature t (K),
// corrected for the substitutional solutes through the two temperature-shift sums.
double energy(double t, double dt_nm, double dt_mag);

// The slope dG/dT of `energy` in J/(mol K) at temperature t (K): the slope of
// the piece of the fit that `energy` evaluates there (the non-magnetic term
// does not depend on t). With it H = G - T dG/dT,
// the heat of the change (transformation_enthalpy).
double energy_slope(double t, double dt_mag);

}  // namespace ferrokin
