#include <ferrokin/model/products/hardness.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace ferrokin {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// HRC and HV of non-austenitic steels in the layout of ASTM E140 Table 1,
// from ../shared/validation/jominy/hardness_conversion.csv (a
// hardness-tester maker's chart, the same as two other published tables
// where they overlap), HRC 20 to 68. Below 20 HRC the scale is not defined.
struct Conversion {
  double hrc;
  double hv;
};
constexpr std::array<Conversion, 49> kConversion{{
    {20, 238}, {21, 243}, {22, 248}, {23, 254}, {24, 260}, {25, 266}, {26, 272},
    {27, 279}, {28, 286}, {29, 294}, {30, 302}, {31, 310}, {32, 318}, {33, 327},
    {34, 336}, {35, 345}, {36, 354}, {37, 363}, {38, 372}, {39, 382}, {40, 392},
    {41, 402}, {42, 412}, {43, 423}, {44, 434}, {45, 446}, {46, 458}, {47, 471},
    {48, 484}, {49, 498}, {50, 513}, {51, 528}, {52, 544}, {53, 560}, {54, 577},
    {55, 595}, {56, 613}, {57, 633}, {58, 653}, {59, 674}, {60, 697}, {61, 720},
    {62, 746}, {63, 772}, {64, 800}, {65, 832}, {66, 865}, {67, 900}, {68, 940},
}};

}  // namespace

double hrc_from_hv(double hv) {
  if (!(hv >= kConversion.front().hv && hv <= kConversion.back().hv)) {
    return kNaN;
  }
  for (std::size_t i = 1; i < kConversion.size(); ++i) {
    const Conversion& low = kConversion[i - 1];
    const Conversion& high = kConversion[i];
    if (hv <= high.hv) {
      return low.hrc + (hv - low.hv) / (high.hv - low.hv) * (high.hrc - low.hrc);
    }
  }
  return kConversion.back().hrc;
}

double hrc_scale_lowest_hv() {
  return kConversion.front().hv;
}

}  // namespace ferrokin
