/*
 * Weighs three regression hardnesses, for martensite, bainite and ferrite with pearlite, by the
 * product fractions into one Vickers value, which is then converted to Rockwell C. Input that
 * allows no value ends early with a status, before a formula is evaluated. Doubts about a computed
 * value go into flags instead, and the value stands beside them. Two text functions turn status
 * and flags into names.
 */
#include <ferrokin/model/products/hardness.hpp>

#include <array>
#include <cmath>

#include "products/flags_text.hpp"

namespace ferrokin {

ProductHardness maynier_product_hardness(const AlloyComposition& c, double vr_C_per_h) {
  // The rate must be above 0. Each tenfold rise adds 1 here, and so 21 HV to the martensite.
  const double log_vr = std::log10(vr_C_per_h);
  ProductHardness h;
  h.martensite_HV = 127.0 + 949.0 * c.carbon + 27.0 * c.silicon + 11.0 * c.manganese +
                    8.0 * c.nickel + 16.0 * c.chromium + 21.0 * log_vr;
  // Composition shifts the slope in log_vr too. With 0.2 carbon alone the slope is 99.6 and the
  // constant part -286: 10000 C/h gives 112.4 HV, but 100 C/h gives -86.8.
  h.bainite_HV = -323.0 + 185.0 * c.carbon + 330.0 * c.silicon + 153.0 * c.manganese +
                 65.0 * c.nickel + 144.0 * c.chromium + 191.0 * c.molybdenum +
                 (89.0 + 53.0 * c.carbon - 55.0 * c.silicon - 22.0 * c.manganese - 10.0 * c.nickel -
                  20.0 * c.chromium - 33.0 * c.molybdenum) *
                     log_vr;
  h.ferrite_pearlite_HV =
      42.0 + 223.0 * c.carbon + 53.0 * c.silicon + 30.0 * c.manganese + 12.6 * c.nickel +
      7.0 * c.chromium + 19.0 * c.molybdenum +
      (10.0 - 19.0 * c.silicon + 4.0 * c.nickel + 8.0 * c.chromium + 130.0 * c.vanadium) * log_vr;
  return h;
}

// The sum can fail where each element passes: 1.5 manganese, 2 nickel and 1.5 chromium reach 5.0,
// which is already outside.
bool maynier_in_range(const AlloyComposition& c) {
  return c.carbon >= 0.1 && c.carbon <= 0.5 && c.silicon < 1.0 && c.manganese < 2.0 &&
         c.nickel < 4.0 && c.chromium < 3.0 && c.molybdenum < 1.0 && c.vanadium < 0.2 &&
         c.manganese + c.nickel + c.chromium + c.molybdenum < 5.0;
}

std::string_view hardness_status_name(HardnessStatus status) {
  switch (status) {
    case HardnessStatus::no_cooling_rate:
      return "no_cooling_rate";
    case HardnessStatus::instant_cooling:
      return "instant_cooling";
    case HardnessStatus::no_product:
      return "no_product";
    case HardnessStatus::computed:
      break;
  }
  return "computed";
}

std::string hardness_flags_text(std::uint32_t flags) {
  static constexpr std::array<std::pair<std::uint32_t, const char*>, 5> kNames{{
      {kHardnessOutsideRange, "outside_range"},
      {kHrcBelowScale, "hrc_below_scale"},
      {kHrcAboveScale, "hrc_above_scale"},
      {kBainiteHarderThanMartensite, "bainite_harder_than_martensite"},
      {kNegativeProductHardness, "negative_product_hardness"},
  }};
  return flags_text(flags, kNames);
}

Hardness maynier_hardness(const AlloyComposition& composition, const ProductFractions& f,
                          double vr_C_per_h) {
  Hardness h;
  // final_hardness passes NaN for a path whose rate was never set.
  if (std::isnan(vr_C_per_h)) {
    h.status = HardnessStatus::no_cooling_rate;
    return h;
  }
  h.vr_C_per_h = vr_C_per_h;
  if (std::isinf(vr_C_per_h)) {
    h.status = HardnessStatus::instant_cooling;
    return h;
  }
  // Retained austenite has no hardness term, so the mean is taken over the other products: 0.9
  // martensite beside 0.1 austenite gives the full martensite hardness.
  const double weighed = 1.0 - f.retained_austenite;
  // Negated so that a NaN fraction ends here as well.
  if (!(weighed > 0.0)) {
    h.status = HardnessStatus::no_product;
    return h;
  }
  h.status = HardnessStatus::computed;
  h.products = maynier_product_hardness(composition, vr_C_per_h);
  const ProductHardness& p = h.products;
  h.hv = (f.martensite * p.martensite_HV + f.bainite * p.bainite_HV +
          (f.ferrite + f.pearlite) * p.ferrite_pearlite_HV) /
         weighed;
  h.hrc = hrc_from_hv(h.hv);
  if (!maynier_in_range(composition)) {
    h.flags |= kHardnessOutsideRange;
  }
  // The conversion gives NaN outside its table, 238 to 940 HV; the lower end tells which side was
  // missed.
  if (std::isnan(h.hrc)) {
    h.flags |= h.hv < hrc_scale_lowest_hv() ? kHrcBelowScale : kHrcAboveScale;
  }
  // Only a product that is there can spoil the mix.
  if (f.bainite > 0.0 && p.bainite_HV > p.martensite_HV) {
    h.flags |= kBainiteHarderThanMartensite;
  }
  // Tested per product, since a positive mean can hide a negative term.
  if ((f.martensite > 0.0 && p.martensite_HV < 0.0) || (f.bainite > 0.0 && p.bainite_HV < 0.0) ||
      (f.ferrite + f.pearlite > 0.0 && p.ferrite_pearlite_HV < 0.0)) {
    h.flags |= kNegativeProductHardness;
  }
  return h;
}

}  // namespace ferrokin
