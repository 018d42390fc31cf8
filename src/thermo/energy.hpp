#pragma once

namespace ferrokin {

// Free-energy change of iron, austenite to ferrite, in J/mol at temperature t (K),
// corrected for the substitutional solutes through the two temperature-shift sums.
double energy(double t, double dt_nm, double dt_mag);

}  // namespace ferrokin
