/*
 * Gives each value status two wordings, a fixed identifier and a phrase for messages, and
 * condenses the statuses of a thermodynamic result into one text. The condensed text is made of
 * identifiers, so renaming one changes it too.
 */
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/thermo.hpp>
#include <ferrokin/model/value_status.hpp>

#include <iterator>

namespace ferrokin {

std::string_view value_status_name(ValueStatus status) {
  switch (status) {
    case ValueStatus::result:
      return "result";
    case ValueStatus::not_a_number:
      return "not_a_number";
    case ValueStatus::not_converged:
      return "not_converged";
    case ValueStatus::lost_in_rounding:
      return "lost_in_rounding";
    case ValueStatus::ms_fit_not_rising:
      return "ms_fit_not_rising";
    case ValueStatus::below_absolute_zero:
      return "below_absolute_zero";
    case ValueStatus::below_lowest_temperature:
      return "below_lowest_temperature";
    case ValueStatus::no_austenite:
      // Leaves the switch for the shared return below, which also answers for a value outside the
      // enumeration.
      break;
  }
  return "no_austenite";
}

// The phrases have no capital or full stop, so that they fit inside a longer sentence. The
// temperatures in them come from the constants, and so follow a change of the limits.
std::string value_status_text(ValueStatus status) {
  switch (status) {
    case ValueStatus::result:
      return "a result";
    case ValueStatus::not_a_number:
      return "the model gives not-a-number";
    case ValueStatus::not_converged:
      return "its solve ends far from its balance";
    case ValueStatus::lost_in_rounding:
      return "the T0 solves are lost in rounding below " + shortest_text(kT0LowestCelsius) + " C";
    case ValueStatus::ms_fit_not_rising:
      return "the free-energy change fitted for Ms does not fall with the temperature";
    case ValueStatus::below_absolute_zero:
      return "the Ms fit reaches the critical driving force only below absolute zero";
    case ValueStatus::below_lowest_temperature:
      return "Ms lies below " + shortest_text(kLowestCelsius) +
             " C, the lowest temperature accepted";
    case ValueStatus::no_austenite:
      break;
  }
  return "no austenite is left";
}

std::string thermo_status_text(const ThermoResult& thermo) {
  std::string text;
  const ValueStatus statuses[] = {thermo.xto400_status, thermo.xto_status, thermo.dg_max_status};
  for (std::size_t i = 0; i < std::size(statuses); ++i) {
    const ValueStatus status = statuses[i];
    // Starting as true for a good value skips it, just as a status found earlier in the list is
    // skipped. Statuses of not_converged, result and not_converged therefore give a single
    // "not_converged".
    bool named = is_result(status);
    for (std::size_t j = 0; j < i && !named; ++j) {
      named = statuses[j] == status;
    }
    if (!named) {
      // Distinct names are joined by a semicolon without a space, in the order of the array.
      text += (text.empty() ? "" : ";") + std::string(value_status_name(status));
    }
  }
  return text.empty() ? "result" : text;
}

}  // namespace ferrokin
