#include <ferrokin/limits.hpp>
#include <ferrokin/text.hpp>
#include <ferrokin/thermo.hpp>
#include <ferrokin/value_status.hpp>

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
      return "no_austenite";
    case ValueStatus::kinetics_out_of_range:
      break;
  }
  return "kinetics_out_of_range";
}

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
      return "Ms lies below " + shortest_text(kLowestCelsius) + " C, the lowest temperature accepted";
    case ValueStatus::no_austenite:
      return "no austenite is left";
    case ValueStatus::kinetics_out_of_range:
      break;
  }
  return "the steel's carbon lies beyond the kinetic law's range (about 0.7 wt%)";
}

}  // namespace ferrokin
