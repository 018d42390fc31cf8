#include "heat/thermal_properties.hpp"

#include <algorithm>

#include "common/numerics.hpp"

namespace ferrokin {
namespace {

// EN 1993-1-2 (3.4.1) gives both from 20 C; below that the 20 C values are held.
constexpr double kLowest_C = 20.0;

constexpr double kConductivityAt0 = 54.0;       // W/(m K)
constexpr double kConductivitySlope = 3.33e-2;  // W/(m K) per C
constexpr double kConductivityFloor = 27.3;     // W/(m K)

// The cubic of 20-600 C, J/(kg K) and its coefficients per C, C^2, C^3.
constexpr double kHeat0 = 425.0;
constexpr double kHeat1 = 7.73e-1;
constexpr double kHeat2 = 1.69e-3;
constexpr double kHeat3 = 2.22e-6;
constexpr double kCubicTop_C = 600.0;
// Above 900 C the standard's 650 J/(kg K); between 600 and 900 C the straight
// line from the cubic's 600 C value to it stands where the peak was.
constexpr double kAusteniteHeat = 650.0;
constexpr double kPeakTop_C = 900.0;

double cubic(double theta_C) {
  return kHeat0 + kHeat1 * theta_C - kHeat2 * ipow(theta_C, 2) + kHeat3 * ipow(theta_C, 3);
}

}  // namespace

double steel_conductivity(double temperature_C) {
  const double theta_C = std::max(temperature_C, kLowest_C);
  return std::max(kConductivityAt0 - kConductivitySlope * theta_C, kConductivityFloor);
}

double steel_specific_heat(double temperature_C) {
  const double theta_C = std::max(temperature_C, kLowest_C);
  if (theta_C <= kCubicTop_C) {
    return cubic(theta_C);
  }
  if (theta_C >= kPeakTop_C) {
    return kAusteniteHeat;
  }
  const double at_top = cubic(kCubicTop_C);
  return at_top +
         (kAusteniteHeat - at_top) * ((theta_C - kCubicTop_C) / (kPeakTop_C - kCubicTop_C));
}

SurfaceCooling still_air() {
  return SurfaceCooling{kStillAir_W_per_m2K, kSteelEmissivity, kRoomAir_C};
}

double conductivity_of(const ThermalProperties& properties, double temperature_C) {
  if (properties.model == PropertyModel::constant) {
    return properties.conductivity_W_per_mK;
  }
  return steel_conductivity(temperature_C);
}

double volumetric_heat_of(const ThermalProperties& properties, double temperature_C) {
  if (properties.model == PropertyModel::constant) {
    return properties.density_kg_per_m3 * properties.specific_heat_J_per_kgK;
  }
  return properties.density_kg_per_m3 * steel_specific_heat(temperature_C);
}

}  // namespace ferrokin
