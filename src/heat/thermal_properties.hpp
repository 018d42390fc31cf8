#pragma once

#include <ferrokin/model/heat/heat_flow.hpp>

namespace ferrokin {

// The conductivity W/(m K) and the heat capacity per volume J/(m3 K) of a body's
// properties at temperature_C (C).
double conductivity_of(const ThermalProperties& properties, double temperature_C);
double volumetric_heat_of(const ThermalProperties& properties, double temperature_C);

}  // namespace ferrokin
