#include "thermo/energy.hpp"

#include "common/numerics.hpp"

namespace ferrokin {

namespace {

constexpr double kCalToJoule = single(4.187f);  // J per cal
constexpr double kNonMagneticShift = 141.0;     // cal/mol per unit of dt_nm
constexpr double kMagneticShift = 100.0;        // K per unit of dt_mag

// Piecewise fit of the pure-iron free-energy change G (cal/mol) against the
// shifted temperature (K). The pieces do not join exactly; the jumps are part
// of the fit and each boundary belongs to the piece above it.
constexpr double kLowBound = 300.0;   // K
constexpr double kMidBound = 700.0;   // K
constexpr double kHighBound = 940.0;  // K
constexpr double kCentre = 1140.0;    // K, centre of the quartic piece

constexpr double kLowSlope = single(1.38f);      // cal/(mol K)
constexpr double kLowOffset = 1499.0;            // cal/mol
constexpr double kMidSlope = single(1.65786f);   // cal/(mol K)
constexpr double kMidOffset = 1581.0;            // cal/mol
constexpr double kHighSlope = single(1.30089f);  // cal/(mol K)
constexpr double kHighOffset = 1331.0;           // cal/mol

constexpr double kQuartic1 = single(0.26557f);  // cal/(mol K)
constexpr double kQuartic0 = single(8.88909f);  // cal/mol
constexpr double kQuartic2 = 0.00104923;        // cal/(mol K^2)
constexpr double kQuartic3 = 0.00000270013;     // cal/(mol K^3)
constexpr double kQuartic4 = 0.00000000358434;  // cal/(mol K^4)

}  // namespace

double energy(double t, double dt_nm, double dt_mag) {
  const double shifted = t - kMagneticShift * dt_mag;
  double g;  // cal/mol
  if (shifted < kLowBound) {
    g = kLowSlope * shifted - kLowOffset;
  } else if (shifted < kMidBound) {
    g = kMidSlope * shifted - kMidOffset;
  } else if (shifted < kHighBound) {
    g = kHighSlope * shifted - kHighOffset;
  } else {
    // Also reached by a temperature that is not a number.
    const double d = shifted - kCentre;
    g = kQuartic1 * d - kQuartic0 - kQuartic2 * (d * d) + kQuartic3 * ipow(d, 3) -
        kQuartic4 * ipow(d, 4);
  }
  return kCalToJoule * (kNonMagneticShift * dt_nm + g);
}

double energy_slope(double t, double dt_mag) {
  const double shifted = t - kMagneticShift * dt_mag;
  double slope;  // cal/(mol K)
  if (shifted < kLowBound) {
    slope = kLowSlope;
  } else if (shifted < kMidBound) {
    slope = kMidSlope;
  } else if (shifted < kHighBound) {
    slope = kHighSlope;
  } else {
    const double d = shifted - kCentre;
    slope = kQuartic1 - 2.0 * kQuartic2 * d + 3.0 * kQuartic3 * ipow(d, 2) -
            4.0 * kQuartic4 * ipow(d, 3);
  }
  return kCalToJoule * slope;
}

}  // namespace ferrokin
