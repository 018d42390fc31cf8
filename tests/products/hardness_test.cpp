// The hardness of Maynier et al. from the products, and HRC from HV.
#include <ferrokin/model/products/hardness.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ferrokin {
namespace {

// Members go by position: C, Si, Mn, Ni, Mo, Cr, as the coefficients below show, with Mo before
// Cr. Swapping two values would still compile.
const AlloyComposition k4340{0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0.0};

TEST(Hardness, EachProductByThePrintedEquations) {
  const double vr = 1000.0;  // C/h: log Vr = 3
  const ProductHardness p = maynier_product_hardness(k4340, vr);
  EXPECT_NEAR(p.martensite_HV,
              127 + 949 * 0.4 + 27 * 0.2 + 11 * 0.7 + 8 * 1.8 + 16 * 0.8 + 21 * 3.0, 1e-9);
  // The rate slope itself depends on the composition: 204.05 + 41.55 * 3 gives 328.7 HV here.
  EXPECT_NEAR(p.bainite_HV,
              -323 + 185 * 0.4 + 330 * 0.2 + 153 * 0.7 + 65 * 1.8 + 144 * 0.8 + 191 * 0.25 +
                  (89 + 53 * 0.4 - 55 * 0.2 - 22 * 0.7 - 10 * 1.8 - 20 * 0.8 - 33 * 0.25) * 3.0,
              1e-9);
  EXPECT_NEAR(p.ferrite_pearlite_HV,
              42 + 223 * 0.4 + 53 * 0.2 + 30 * 0.7 + 12.6 * 1.8 + 7 * 0.8 + 19 * 0.25 +
                  (10 - 19 * 0.2 + 4 * 1.8 + 8 * 0.8) * 3.0,
              1e-9);
}

TEST(Hardness, TheMixIsWeighedByTheProducts) {
  ProductFractions f;
  f.martensite = 0.5;
  f.bainite = 0.2;
  f.ferrite = 0.1;
  f.pearlite = 0.1;
  f.retained_austenite = 0.1;
  const Hardness h = maynier_hardness(k4340, f, 1000.0);
  ASSERT_EQ(h.status, HardnessStatus::computed);
  const ProductHardness& p = h.products;
  // Ferrite and pearlite share one hardness, hence 0.1 + 0.1 = 0.2. Retained austenite adds none,
  // so the sum is divided by the 0.9 that did transform: about 469 HV.
  EXPECT_NEAR(
      h.hv, (0.5 * p.martensite_HV + 0.2 * p.bainite_HV + 0.2 * p.ferrite_pearlite_HV) / 0.9, 1e-9);
  EXPECT_EQ(h.flags, 0u);
  EXPECT_NEAR(h.hrc, hrc_from_hv(h.hv), 0.0);
  EXPECT_EQ(h.vr_C_per_h, 1000.0);
}

TEST(Hardness, StatusesWhereThereIsNoHardness) {
  ProductFractions martensite;
  martensite.martensite = 1.0;
  EXPECT_EQ(maynier_hardness(k4340, martensite, std::numeric_limits<double>::quiet_NaN()).status,
            HardnessStatus::no_cooling_rate);
  // An infinite rate has no finite logarithm to put into the equations, so it gets a status of its
  // own, apart from the NaN of an unknown rate.
  EXPECT_EQ(maynier_hardness(k4340, martensite, INFINITY).status, HardnessStatus::instant_cooling);
  ProductFractions austenite;
  austenite.retained_austenite = 1.0;
  // With austenite alone the weights of the products sum to zero, and there is nothing to divide
  // by.
  EXPECT_EQ(maynier_hardness(k4340, austenite, 1000.0).status, HardnessStatus::no_product);
  EXPECT_EQ(hardness_status_name(HardnessStatus::no_cooling_rate), "no_cooling_rate");
}

TEST(Hardness, FlagsOutsideTheRangeAndTheScale) {
  ProductFractions fp;
  fp.ferrite = 0.7;
  fp.pearlite = 0.3;
  // 0.2 C 0.8 Mn slowly cooled: soft, below 20 HRC; its bainite would be
  // negative, but none formed.
  const Hardness soft = maynier_hardness({0.2, 0.0, 0.8}, fp, 36.0);
  EXPECT_EQ(soft.status, HardnessStatus::computed);
  // About -36 HV at log Vr = 1.556. The exact flag comparison below shows that a product with no
  // share raises no flag.
  EXPECT_LT(soft.products.bainite_HV, 0.0);
  EXPECT_TRUE(std::isnan(soft.hrc));
  EXPECT_EQ(soft.flags, kHrcBelowScale);
  ProductFractions mixed = fp;
  mixed.ferrite = 0.6;
  // A tenth of bainite brings the negative value into the mix, which now must be flagged.
  mixed.bainite = 0.1;
  EXPECT_EQ(maynier_hardness({0.2, 0.0, 0.8}, mixed, 36.0).flags,
            kHrcBelowScale | kNegativeProductHardness);
  // 0.9 C lies outside the equations' range: the value, with the flag.
  ProductFractions m;
  m.martensite = 1.0;
  // Martensite comes to 127 + 854.1 + 8.8 + 21 * 6, about 1116 HV, past the table's end at 940.
  const Hardness hard = maynier_hardness({0.9, 0.0, 0.8}, m, 1e6);
  EXPECT_NE(hard.flags & kHardnessOutsideRange, 0u);
  EXPECT_NE(hard.flags & kHrcAboveScale, 0u);
  EXPECT_GT(hard.hv, 940.0);
  EXPECT_EQ(hardness_flags_text(hard.flags), "outside_range;hrc_above_scale");
  EXPECT_FALSE(maynier_in_range({0.4, 0.0, 2.0}));  // Mn < 2
  EXPECT_TRUE(maynier_in_range(k4340));
}

TEST(Hardness, HrcFromTheConversionTable) {
  EXPECT_EQ(hrc_from_hv(238.0), 20.0);
  EXPECT_EQ(hrc_from_hv(513.0), 50.0);
  EXPECT_EQ(hrc_from_hv(940.0), 68.0);
  // Halfway between neighbouring entries, 513 HV at 50 and 528 HV at 51, the conversion is linear.
  EXPECT_NEAR(hrc_from_hv(0.5 * (513.0 + 528.0)), 50.5, 1e-12);
  EXPECT_TRUE(std::isnan(hrc_from_hv(237.9)));
  EXPECT_TRUE(std::isnan(hrc_from_hv(940.1)));
  EXPECT_TRUE(std::isnan(hrc_from_hv(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(hrc_scale_lowest_hv(), 238.0);
}

}  // namespace
}  // namespace ferrokin
