/*
 * Rates and times of ferrite and pearlite formation after Li et al. Composition and grain size
 * give a factor, which the caller passes on with the undercooling and temperature to get a reduced
 * rate or an isothermal time; the time is li_integral(x) divided by that rate.
 */
#include <ferrokin/model/products/ferrite_pearlite.hpp>

#include <cmath>
#include <limits>

#include "common/numerics.hpp"

namespace ferrokin {
namespace {

constexpr double kMicrometresPerMillimetre = 1000.0;

// exp(-Q / (R T)) of Li et al., T in K.
double arrhenius(double temperature_K) {
  return std::exp(-kLiActivation / (kLiGasConstant * temperature_K));
}

}  // namespace

double astm_grain_size_number(double grain_size_um) {
  // A grain of 100 um is 0.1 mm, with log10 of -1, so the number is 6.6439 - 3.288 = 3.3559. Finer
  // grains give larger numbers and so smaller factors below.
  return -6.6439 * std::log10(grain_size_um / kMicrometresPerMillimetre) - 3.288;
}

double li_ferrite_factor(const AlloyComposition& c, double grain_size_um) {
  const double fc = std::exp(1.00 + 6.31 * c.carbon + 1.78 * c.manganese + 0.31 * c.silicon +
                             1.12 * c.nickel + 2.70 * c.chromium + 4.06 * c.molybdenum);
  return fc / std::exp2(0.41 * astm_grain_size_number(grain_size_um));
}

double li_pearlite_factor(const AlloyComposition& c, double grain_size_um) {
  const double pc = std::exp(-4.25 + 4.12 * c.carbon + 4.36 * c.manganese + 0.44 * c.silicon +
                             1.71 * c.nickel + 3.33 * c.chromium + 5.19 * std::sqrt(c.molybdenum));
  return pc / std::exp2(0.32 * astm_grain_size_number(grain_size_um));
}

double li_reduced_rate(double factor, double undercooling_k, double temperature_K) {
  // Written as a negation so that a NaN undercooling also gives 0.
  if (!(undercooling_k > 0.0)) {
    return 0.0;
  }
  return ipow(undercooling_k, 3) * arrhenius(temperature_K) / factor;
}

double li_isothermal_time(double factor, double undercooling_k, double temperature_K, double x) {
  if (!(undercooling_k > 0.0)) {
    // The counterpart of a rate of 0; it also keeps zero undercooling from dividing by zero below.
    return std::numeric_limits<double>::infinity();
  }
  return factor / (ipow(undercooling_k, 3) * arrhenius(temperature_K)) * li_integral(x);
}

}  // namespace ferrokin
