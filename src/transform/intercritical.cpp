/*
 * Divides a steel held at the anneal temperature into ferrite and austenite, and gives the
 * austenite's share and its carbon in wt% once the ferrite holds xalph.
 */
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/intercritical.hpp>
#include <ferrokin/model/text.hpp>

#include "common/numerics.hpp"
#include "transform/xalph.hpp"

namespace ferrokin {
namespace {

constexpr double kAnnealCelsiusToKelvin = single(273.15f);  // K; the anneal is read more finely
constexpr double kMoleFractionToWtPercent = single(21.510567f);  // carbon in ferrite

}  // namespace

void check_ferrite_fraction(double ferrite_fraction) {
  // Tested first because 1 passes the range test below, yet makes the divisor 1 - f zero.
  if (ferrite_fraction == 1.0) {
    throw Error(ErrorKind::out_of_range, "intercritical_anneal",
                "an allotriomorphic ferrite fraction of 1 leaves no austenite to transform");
  }
  // Written as a negation so that not-a-number, which fails both comparisons, is rejected too.
  if (!(ferrite_fraction >= 0.0 && ferrite_fraction <= 1.0)) {
    throw Error(ErrorKind::out_of_range, "intercritical_anneal",
                "the allotriomorphic ferrite fraction " + shortest_text(ferrite_fraction) +
                    " lies outside 0 to 1");
  }
}

IntercriticalAnneal intercritical_anneal(double carbon_wt, double ferrite_fraction,
                                         double anneal_temperature_C) {
  check_ferrite_fraction(ferrite_fraction);
  const double f = ferrite_fraction;
  const double ta = kAnnealCelsiusToKelvin + anneal_temperature_C;
  const double ferrite_carbon = xalph(ta) * kMoleFractionToWtPercent;
  const double austenite_fraction = 1.0 - f;
  // With 0.2 wt% carbon, f = 0.5 and 0.02 wt% in the ferrite, this gives (0.2 - 0.01) / 0.5 = 0.38
  // wt%.
  return {austenite_fraction, (carbon_wt - f * ferrite_carbon) / austenite_fraction};
}

}  // namespace ferrokin
