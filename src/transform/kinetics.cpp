/*
 * Passes calls on to the carbon limits and the isothermal time law, and tests whether bainite can
 * form, nucleate and be timed.
 */
#include <ferrokin/model/kinetics.hpp>

#include "transform/mv.hpp"
#include "transform/xalph.hpp"

namespace ferrokin {

double ferrite_carbon(double temperature_K) {
  return xalph(temperature_K);
}

double bainite_limit(double temperature_K, double xto, double xbar) {
  return mv(temperature_K, xto, xbar);
}

bool bainite_forms(const ThermoResult& thermo) {
  // An xbar equal to xto400 still passes.
  return is_result(thermo.xto400_status) && thermo.xto400 != 0.0 && !(thermo.xbar > thermo.xto400);
}

bool bainite_nucleates(double temperature_K, double dg_max) {
  const double gn = nucleation_term(temperature_K);
  // gn is negative only below about 971.7 K (273.15 + 2540 / 3.636), so no dg_max passes above
  // that.
  return dg_max < gn && gn < 0.0;
}

bool kinetics_in_range(double xbar, const ModelConstants& constants) {
  // This factor scales beta and so the divisor c of the time law; with lambda2 = 30.327, xbar must
  // stay below about 0.03297.
  return 1.0 - constants.lambda2 * xbar > 0.0;
}

IsoTime isothermal_time(double temperature_K, const ThermoResult& thermo, double vmax, double theta,
                        double grain_size, const ModelConstants& constants) {
  const IsothermalKinetics kinetics(temperature_K, thermo.dg_max, vmax, grain_size, constants,
                                    thermo.xbar);
  return {kinetics.time(theta), kinetics.u()};
}

}  // namespace ferrokin
