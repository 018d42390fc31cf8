/*
 * Words the Ms and Bs of a steel for people to read, naming the fit window or search range behind
 * each value.
 */
#include "writers/diagram_text.hpp"

#include <ferrokin/martensite_start.hpp>
#include <ferrokin/text.hpp>

namespace ferrokin {

std::string ms_text(double ms_celsius) {
  return "Ms of the steel " + fixed_text(ms_celsius, 1) + " C (fit " +
         std::to_string(kSteelMsWindow.low) + " to " + std::to_string(kSteelMsWindow.high) + " K)";
}

std::string bs_text(const BainiteStart& bs) {
  switch (bs.kind) {
    case BainiteStart::Kind::none:
      return "no Bs (no bainite from " + shortest_text(kLowestCelsius) + " to " +
             shortest_text(kBsSearchTop) + " C)";
    // The search stopped at its top, so the temperature is worded as a lower bound.
    case BainiteStart::Kind::at_range_top:
      return "Bs at or above " + shortest_text(bs.celsius) + " C";
    case BainiteStart::Kind::refined:
      break;
  }
  return "Bs " + fixed_text(bs.celsius, 1) + " C";
}

}  // namespace ferrokin
