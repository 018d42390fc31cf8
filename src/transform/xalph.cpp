#include "transform/xalph.hpp"

#include <ferrokin/model/units.hpp>

namespace ferrokin {

double xalph(double t) {
  // Quartic in the reduced temperature (T - 273)/900; products taken left to
  // right and the terms accumulated in the fitted order.
  const double r = (t - kCelsiusOffset) / 900.0;
  return ((0.0245 * r * r + (0.001528 - 0.008816 * r)) - 0.02417 * r * r * r) +
         0.006966 * r * r * r * r;
}

}  // namespace ferrokin
