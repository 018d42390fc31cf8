#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/thermo.hpp>
#include <ferrokin/model/units.hpp>

namespace ferrokin {
namespace {

constexpr double kStartResolution = 0.1;  // K

// The starts are searched from kBsSearchTop down (the nucleation condition
// holds nowhere above 698.7 C). The scan's step only has to be finer than a
// bainite range; bisection refines what it finds.
constexpr double kStartScanStep = 10.0;  // K

// What a test of one temperature gives: whether it holds, or why it cannot
// be made.
struct Trial {
  bool holds = false;
  ValueStatus status = ValueStatus::result;
};

// Down from the top to the first temperature where the test (of the
// temperature in K) holds, then bisection between it and the one above, where
// it does not, until the two are 0.1 K apart; the one where it holds is kept.
// A trial that gives no result ends the search there. Below `bottom` (C) the
// search gives up: none.
template <typename Test>
BainiteStart highest_start(Test test, double bottom) {
  const auto no_result = [](double kelvin, const Trial& trial) {
    return BainiteStart{BainiteStart::Kind::no_result, kelvin - kCelsiusOffset, trial.status};
  };
  double fails = kCelsiusOffset + kBsSearchTop;
  Trial trial = test(fails);
  if (!is_result(trial.status)) {
    return no_result(fails, trial);
  }
  if (trial.holds) {
    return {BainiteStart::Kind::at_range_top, kBsSearchTop};
  }
  double passes = fails;
  do {
    fails = passes;
    passes = fails - kStartScanStep;
    if (passes < kCelsiusOffset + bottom) {
      return {BainiteStart::Kind::none, 0.0};
    }
    trial = test(passes);
    if (!is_result(trial.status)) {
      return no_result(passes, trial);
    }
  } while (!trial.holds);
  while (fails - passes > kStartResolution) {
    const double middle = 0.5 * (passes + fails);
    trial = test(middle);
    if (!is_result(trial.status)) {
      return no_result(middle, trial);
    }
    if (trial.holds) {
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
  const CompositionTerms terms = composition_terms(composition);
  return highest_start(
      [&](double kelvin) {
        const ThermoResult at = t0_prime_at(terms, kelvin);
        return Trial{bainite_forms(at), at.xto400_status};
      },
      kBsSearchBottom);
}

ValueStatus bainite_start_status(const AlloyComposition& composition) {
  const BainiteStart bs = bainite_start(composition);
  return bs.kind == BainiteStart::Kind::no_result ? bs.no_result : ValueStatus::result;
}

bool ms_or_bs_no_result(const AlloyComposition& composition) {
  return !is_result(steel_ms_status(composition)) || !is_result(bainite_start_status(composition));
}

BainiteStart nucleation_start(const AlloyComposition& composition) {
  const CompositionTerms terms = composition_terms(composition);
  return highest_start(
      [&](double kelvin) {
        const ThermoResult at = thermo_at(terms, kelvin);
        return Trial{bainite_nucleates(kelvin, at.dg_max), at.dg_max_status};
      },
      kLowestCelsius);
}

}  // namespace ferrokin
