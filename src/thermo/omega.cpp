#include "thermo/omega.hpp"

#include <array>

#include "common/numerics.hpp"

namespace ferrokin {

namespace {

// Element order throughout: C, Si, Mn, Ni, Mo, Cr, V, Fe.
constexpr std::int32_t kCarbon = 0;
constexpr std::int32_t kIron = 7;
constexpr std::int32_t kElements = 8;
constexpr std::int32_t kSubstitutionals = 6;  // Si .. V

constexpr std::array<double, kElements> kAtomicWeight = {  // g/mol
    12.0115, 28.09, 54.94, 58.71, 95.94, 52.0, 50.94, 55.84};

// Shifts of the iron free-energy curve per unit solute-to-iron ratio, Si .. V.
constexpr std::array<double, kSubstitutionals> kNonMagneticShift = {  // dimensionless
    -3.0, 2.0, 12.0, -9.0, -1.0, -12.0};
constexpr std::array<double, kSubstitutionals> kMagneticShift = {  // dimensionless
    -3.0, -37.5, -6.0, -26.0, -19.0, -44.0};

// Carbon-carbon interaction energy of austenite against each solute's mole
// fraction: coefficients of x^0 .. x^6, cal/mol (vanadium's fit is a quartic).
constexpr std::int32_t kTerms = 7;
using Polynomial = std::array<double, kTerms>;
constexpr std::array<Polynomial, kSubstitutionals> kInteraction = {{
    {single(2013.034f), single(763.8167f), single(45802.87f), single(-280061.62f), 3864000.0,
     -24233000.0, 69547000.0},
    {single(2012.067f), single(-1764.095f), single(6287.52f), single(-21647.96f), -2011900.0,
     31716000.0, -138850000.0},
    {single(2006.8018f), single(2330.2424f), single(-54915.32f), 1621600.0, -24968000.0,
     188380000.0, -555310000.0},
    {single(2006.834f), single(-2997.314f), single(-37906.61f), 1032800.0, -13306000.0, 84110000.0,
     -208260000.0},
    {single(2012.367f), single(-9224.266f), single(33657.8f), single(-566827.8f), 8567600.0,
     -67482000.0, 208370000.0},
    {single(2011.9996f), single(-6247.9116f), single(5411.757f), single(250118.11f), -4167600.0,
     0.0, 0.0},
}};
constexpr std::array<std::int32_t, kSubstitutionals> kDegree = {6, 6, 6, 6, 6, 4};

constexpr double kCalToJoule = single(4.187f);  // J per cal
constexpr double kPlainCarbonOmega = 8054.0;    // J/mol, austenite without substitutionals

double interaction(const Polynomial& a, std::int32_t degree, double x) {
  double w = a[0] + a[1] * x;
  w = w + a[2] * (x * x);
  for (std::int32_t k = 3; k <= degree; ++k) {
    w = w + a[k] * ipow(x, k);
  }
  return w;
}

}  // namespace

OmegaResult omega(SoluteState& state, const AlloyComposition& alloy, std::int32_t conversion_mode) {
  std::array<double, kElements>& n = state.mole_fractions;
  if (conversion_mode != 1) {
    const std::array<double, kElements - 1> wt = {alloy.carbon,  alloy.silicon,    alloy.manganese,
                                                  alloy.nickel,  alloy.molybdenum, alloy.chromium,
                                                  alloy.vanadium};
    double solutes = wt[0];
    for (std::int32_t i = 1; i < kElements - 1; ++i) {
      solutes = solutes + wt[i];
    }
    for (std::int32_t i = 0; i < kElements - 1; ++i) {
      n[i] = wt[i] / kAtomicWeight[i];
    }
    n[kIron] = (100.0 - solutes) / kAtomicWeight[kIron];
  }

  double total = n[0];
  for (std::int32_t i = 1; i < kElements; ++i) {
    total = total + n[i];
  }

  // Ratios to iron weight the solutes; they are taken before normalising.
  std::array<double, kSubstitutionals> y{};
  for (std::int32_t i = 0; i < kSubstitutionals; ++i) {
    y[i] = n[i + 1] / n[kIron];
  }
  for (std::int32_t i = 0; i < kElements; ++i) {
    n[i] = n[i] / total;
  }

  OmegaResult out;
  out.xbar = n[kCarbon];

  out.dt_nm = kNonMagneticShift[0] * y[0];
  out.dt_mag = kMagneticShift[0] * y[0];
  for (std::int32_t i = 1; i < kSubstitutionals; ++i) {
    out.dt_nm = out.dt_nm + kNonMagneticShift[i] * y[i];
    out.dt_mag = out.dt_mag + kMagneticShift[i] * y[i];
  }

  // Each solute's fit is evaluated at its mole fraction and weighted by its
  // ratio to iron.
  double weighted = 0.0;
  double weights = 0.0;
  for (std::int32_t i = 0; i < kSubstitutionals; ++i) {
    weighted = weighted + y[i] * interaction(kInteraction[i], kDegree[i], n[i + 1]);
    weights = weights + y[i];
  }
  out.omega_gamma = weights != 0.0 ? kCalToJoule * (weighted / weights) : kPlainCarbonOmega;
  return out;
}

}  // namespace ferrokin
