/*
 * Words the Ms, the Bs and the reasons for a missing result, so that each output using them says
 * the same.
 */
#include "writers/diagram_text.hpp"

#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/text.hpp>

namespace ferrokin {

std::string no_result_text(ValueStatus status) {
  return "(" + std::string(value_status_name(status)) + ": " + value_status_text(status) + ")";
}

std::string ms_text(double ms_celsius, ValueStatus status) {
  if (!is_result(status)) {
    return "Ms of the steel: no result " + no_result_text(status);
  }
  return "Ms of the steel " + fixed_text(ms_celsius, 1) + " C (fit " +
         std::to_string(kSteelMsWindow.low) + " to " + std::to_string(kSteelMsWindow.high) + " K)";
}

// The kind decides what temperature_C means: the start itself when refined, a lower bound at the
// top of the range, or the lowest temperature searched without finding bainite when there is no
// result. For none it is not read, and the text names the limits of the search instead.
std::string bs_text(const BainiteStart& bs) {
  switch (bs.kind) {
    case BainiteStart::Kind::none:
      return "no Bs (no bainite from " + shortest_text(kBsSearchBottom) + " to " +
             shortest_text(kBsSearchTop) + " C)";
    case BainiteStart::Kind::at_range_top:
      return "Bs at or above " + shortest_text(bs.temperature_C) + " C";
    case BainiteStart::Kind::no_result:
      return "Bs: no result (no bainite from " + shortest_text(kBsSearchTop) + " to " +
             fixed_text(bs.temperature_C, 1) + " C, below it " +
             std::string(value_status_name(bs.no_result)) + ": " + value_status_text(bs.no_result) +
             ")";
    case BainiteStart::Kind::refined:
      break;
  }
  return "Bs " + fixed_text(bs.temperature_C, 1) + " C";
}

}  // namespace ferrokin
