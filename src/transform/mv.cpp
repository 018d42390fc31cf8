/*
 * Gives 1 when xbar equals xf and 0 at xto, unclamped.
 */
#include "transform/mv.hpp"

#include "transform/xalph.hpp"

namespace ferrokin {

double mv(double t, double xto, double xbar) {
  const double xf = xalph(t);
  return (xto - xbar) / (xto - xf);
}

}  // namespace ferrokin
