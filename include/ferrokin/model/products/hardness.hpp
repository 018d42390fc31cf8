#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"

namespace ferrokin {

// The as-quenched hardness from the products by Maynier, Jungmann and Dollet,
// in "Hardenability Concepts with Applications to Steel", AIME (1978) 518ff,
// as printed by Li et al. (1998, eqs 26-29): each product's hardness at the
// cooling rate Vr at 700 C (C per hour, log base 10), weighted by its share.

// The hardness of each product, HV, at Vr (C/h):
//   HV_M  = 127 + 949 C + 27 Si + 11 Mn + 8 Ni + 16 Cr + 21 log Vr
//   HV_B  = -323 + 185 C + 330 Si + 153 Mn + 65 Ni + 144 Cr + 191 Mo
//           + (89 + 53 C - 55 Si - 22 Mn - 10 Ni - 20 Cr - 33 Mo) log Vr
//   HV_FP = 42 + 223 C + 53 Si + 30 Mn + 12.6 Ni + 7 Cr + 19 Mo
//           + (10 - 19 Si + 4 Ni + 8 Cr + 130 V) log Vr
struct ProductHardness {
  double martensite_HV = 0.0;
  double bainite_HV = 0.0;
  double ferrite_pearlite_HV = 0.0;
};
FERROKIN_API ProductHardness maynier_product_hardness(const AlloyComposition& composition,
                                                      double vr_C_per_h);

// Whether the composition lies within the range the equations are quoted
// for: 0.1-0.5 C, Si < 1, Mn < 2, Ni < 4, Cr < 3, Mo < 1, V < 0.2 and
// Mn + Ni + Cr + Mo < 5 (wt%).
FERROKIN_API bool maynier_in_range(const AlloyComposition& composition);

// The products of the specimen at the end of a path, fractions summing to 1.
struct ProductFractions {
  double ferrite = 0.0;
  double pearlite = 0.0;
  double bainite = 0.0;
  double martensite = 0.0;
  double retained_austenite = 0.0;
};

enum class HardnessStatus {
  computed,         // hv (and hrc, where within its scale) hold the hardness
  no_cooling_rate,  // the path never crosses 700 C: no Vr, no hardness
  instant_cooling,  // it crosses 700 C in a step of no duration: Vr infinite, no hardness
  no_product,       // nothing but austenite: the equations weigh nothing
};

// "computed", "no_cooling_rate", "instant_cooling", "no_product".
FERROKIN_API std::string_view hardness_status_name(HardnessStatus status);

// What a hardness is to be read with; any of them may be set together.
enum HardnessFlag : std::uint32_t {
  kHardnessOutsideRange = 1u << 0,         // composition outside maynier_in_range
  kHrcBelowScale = 1u << 1,                // below 20 HRC (238 HV): HV only
  kHrcAboveScale = 1u << 2,                // above 68 HRC (940 HV): HV only
  kBainiteHarderThanMartensite = 1u << 3,  // bainite formed, and HV_B is above HV_M at this Vr
  kNegativeProductHardness = 1u << 4,      // a product formed whose HV is below 0 at this Vr
};

// The flags' names joined by ';' in the order above, e.g.
// "outside_range;hrc_below_scale"; empty where none is set.
FERROKIN_API std::string hardness_flags_text(std::uint32_t flags);

struct Hardness {
  HardnessStatus status = HardnessStatus::no_cooling_rate;
  double vr_C_per_h = 0.0;  // the cooling rate at 700 C; 0 where none
  ProductHardness products;
  // HV = (X_M HV_M + X_B HV_B + (X_F + X_P) HV_FP) / (1 - X_RA): the retained
  // austenite weighs as the products around it do, in their proportions (it
  // sits between their plates and was in the specimens the equations were
  // fitted to). 0 unless computed; never clamped (see the flags).
  double hv = 0.0;
  // HRC from the conversion table of ASTM E140's layout, linear between its
  // rows; not a number outside 20-68 HRC.
  double hrc = 0.0;
  std::uint32_t flags = 0;
};

// The hardness of `fractions` with the cooling rate vr_C_per_h at 700 C:
// not a number for a path that never crossed 700 C, infinite for one that
// crossed it in no time.
FERROKIN_API Hardness maynier_hardness(const AlloyComposition& composition,
                                       const ProductFractions& fractions, double vr_C_per_h);

// HRC of hv (HV) by the conversion table, linear between its rows; not a
// number below 238 HV (20 HRC) or above 940 HV (68 HRC).
FERROKIN_API double hrc_from_hv(double hv);

// The lowest HV of the conversion table, at 20 HRC.
FERROKIN_API double hrc_scale_lowest_hv();

}  // namespace ferrokin
