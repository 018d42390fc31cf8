#include <ferrokin/model/heat/heat_flow.hpp>

#include "thermo/energy.hpp"

namespace ferrokin {
namespace {

constexpr double kIronMolarMass_kg_per_mol = 0.055845;

}  // namespace

// H = G - T dG/dT of the change austenite to ferrite is negative where ferrite
// forms with heat given off; the heat released is its opposite.
double transformation_enthalpy(const CompositionTerms& terms, double temperature_K) {
  const double g = energy(temperature_K, terms.dt_nm, terms.dt_mag);
  const double slope = energy_slope(temperature_K, terms.dt_mag);
  return -(g - temperature_K * slope) / kIronMolarMass_kg_per_mol;
}

}  // namespace ferrokin
