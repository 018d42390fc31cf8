#include <ferrokin/kinetics.hpp>
#include <ferrokin/thermo.hpp>
#include <ferrokin/ttt.hpp>
#include <ferrokin/units.hpp>

namespace ferrokin {
namespace {

constexpr double kStartResolution = 0.1;  // K

// The starts are searched from kBsSearchTop down (the nucleation condition
// holds nowhere above 698.7 C). The scan's step only has to be finer than a
// bainite range; bisection refines what it finds.
constexpr double kStartScanStep = 10.0;  // K

// Down from the top to the first temperature where `holds` (a test of the
// temperature in K), then bisection between it and the one above, where it
// does not, until the two are 0.1 K apart; the one where it holds is kept.
template <typename Test>
BainiteStart highest_start(Test holds) {
  double fails = kCelsiusOffset + kBsSearchTop;
  if (holds(fails)) {
    return {BainiteStart::Kind::at_range_top, kBsSearchTop};
  }
  double passes = fails;
  do {
    fails = passes;
    passes = fails - kStartScanStep;
    if (passes < kCelsiusOffset + kLowestCelsius) {
      return {BainiteStart::Kind::none, 0.0};
    }
  } while (!holds(passes));
  while (fails - passes > kStartResolution) {
    const double middle = 0.5 * (passes + fails);
    if (holds(middle)) {
      passes = middle;
    } else {
      fails = middle;
    }
  }
  return {BainiteStart::Kind::refined, passes - kCelsiusOffset};
}

}  // namespace

BainiteStart bainite_start(const AlloyComposition& composition) {
  // The composition's part of the thermodynamics once, and at each trial only
  // the T0' solve the isothermal tests read (XBAR and XTO400).
  const ThermoResult terms = composition_terms(composition);
  return highest_start([&](double kelvin) { return bainite_forms(t0_prime_at(terms, kelvin)); });
}

BainiteStart nucleation_start(const AlloyComposition& composition) {
  const ThermoResult terms = composition_terms(composition);
  return highest_start(
      [&](double kelvin) { return bainite_nucleates(kelvin, thermo_at(terms, kelvin).dg_max); });
}

}  // namespace ferrokin
