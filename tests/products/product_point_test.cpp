// Every product along a path: the checks a wrong model fails.
#include <ferrokin/model/products/product_point.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/products/ferrite_pearlite.hpp>
#include <ferrokin/model/units.hpp>

namespace ferrokin {
namespace {

const Steel k02C08Mn{{0.2, 0.0, 0.8}, 50.0};
const Steel k04C2Mn{{0.4, 0.0, 2.0}, 50.0};
const Steel k4340{{0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0.0}, 50.0};
const Steel k025CrMo{{0.25, 0.25, 0.8, 0.0, 0.2, 1.0, 0.0}, 30.0};

// A linear cooling from `from` to `to` (C) in `seconds`, in steps of at most
// 2 K, every step checked: fractions of the specimen that never fall, that
// sum to 1 with the austenite left.
ProductPoint cool_linearly(const ProductModel& model, double from, double to, double seconds,
                           std::vector<ProductPoint>* steps = nullptr) {
  ProductPoint point;
  const auto n = static_cast<std::int32_t>(std::ceil((from - to) / 2.0));
  ProductPoint before = point;
  for (std::int32_t i = 0; i <= n; ++i) {
    const double celsius = from + (to - from) * i / n;
    advance_products(model, point, kCelsiusOffset + celsius, i == 0 ? 0.0 : seconds / n);
    EXPECT_GE(point.ferrite, before.ferrite);
    EXPECT_GE(point.pearlite, before.pearlite);
    EXPECT_GE(point.bainite, before.bainite);
    EXPECT_GE(point.martensite, before.martensite);
    EXPECT_GE(point.austenite(), -1e-12);
    const ProductFractions f = product_fractions(point);
    EXPECT_NEAR(f.ferrite + f.pearlite + f.bainite + f.martensite + f.retained_austenite, 1.0,
                1e-12);
    before = point;
    if (steps) {
      steps->push_back(point);
    }
  }
  return point;
}

TEST(ProductPoint, AVerySlowCoolingOfPlainCarbonSteelIsFerriteAndPearliteByTheLeverRule) {
  const ProductModel model(k02C08Mn);
  const ProductPoint end = cool_linearly(model, 900.0, 20.0, 1e5);
  EXPECT_GT(end.ferrite + end.pearlite, 0.999);
  EXPECT_EQ(end.bainite, 0.0);
  EXPECT_EQ(end.martensite, 0.0);
  EXPECT_EQ(end.austenite(), 0.0);
  EXPECT_EQ(end.status, ProductStatus::no_austenite);
  EXPECT_EQ(product_status_name(end.status), "no_austenite");
  // The ferrite stops near its share at Ae1, the rest is pearlite.
  const double share = model.ae3_line().ferrite_share(model.critical().ae1_C);
  EXPECT_NEAR(end.ferrite, share, 0.02);
  EXPECT_LE(end.ferrite, share + 1e-12);
  const Hardness h = final_hardness(model, end);
  EXPECT_EQ(h.status, HardnessStatus::computed);
  EXPECT_NEAR(h.hv, h.products.ferrite_pearlite_HV, 1e-9);
}

TEST(ProductPoint, AWaterQuenchIsMartensite) {
  for (const Steel& steel : {k04C2Mn, k4340}) {
    const ProductModel model(steel);
    const ProductPoint end = cool_linearly(model, 900.0, 20.0, 1.0);
    EXPECT_GT(end.martensite, 0.9);
    EXPECT_LT(end.ferrite + end.pearlite + end.bainite, 1e-3);
    EXPECT_TRUE(end.frozen);
    EXPECT_EQ(end.status, ProductStatus::martensite);
  }
}

TEST(ProductPoint, SlowerCoolingsNeverGiveLessFerriteAndPearlite) {
  for (const Steel& steel : {k02C08Mn, k4340, k025CrMo}) {
    const ProductModel model(steel);
    double before = -1.0;
    for (const double seconds : {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6}) {
      SCOPED_TRACE(testing::Message() << steel.composition.carbon << " C, " << seconds << " s");
      const ProductPoint end = cool_linearly(model, 900.0, 20.0, seconds);
      EXPECT_GE(end.ferrite + end.pearlite, before) << seconds;
      before = end.ferrite + end.pearlite;
    }
  }
}

TEST(ProductPoint, TheFerriteEnrichesTheAusteniteByTheCarbonBalance) {
  // A hold in the intercritical range long enough for the ferrite to reach
  // its share: the austenite left then has the line's carbon, and its Ms is
  // that of austenite of that carbon.
  const ProductModel model(k02C08Mn);
  const double hold = 0.5 * (model.critical().ae1_C + model.critical().ae3_C);
  ProductPoint point;
  advance_products(model, point, kCelsiusOffset + 900.0, 0.0);
  EXPECT_EQ(point.austenite_carbon_wt, 0.2);
  advance_products(model, point, kCelsiusOffset + hold, 0.0);
  for (int i = 0; i < 200; ++i) {
    advance_products(model, point, kCelsiusOffset + hold, 100.0);
  }
  const double share = model.ae3_line().ferrite_share(hold);
  EXPECT_NEAR(point.ferrite, share, 1e-6);
  EXPECT_NEAR(point.austenite_carbon_wt, model.ae3_line().carbon_wt(hold), 1e-5);
  // The balance itself: the carbon of the specimen stays where it was.
  EXPECT_NEAR(point.ferrite * ferrite_carbon_wt(kCelsiusOffset + hold) +
                  point.austenite() * point.austenite_carbon_wt,
              0.2, 1e-12);
  AlloyComposition enriched = k02C08Mn.composition;
  enriched.carbon = point.austenite_carbon_wt;
  EXPECT_NEAR(point.ms_C, steel_ms(enriched).ms_C, 15.0);
  EXPECT_LT(point.ms_C, steel_ms(k02C08Mn.composition).ms_C - 80.0);
}

TEST(ProductPoint, BainiteAndMartensiteFollowTheEnrichedAusteniteIntoAnIntercriticalQuench) {
  // Held intercritically, then quenched: less martensite start, the martensite
  // of the enriched austenite.
  const ProductModel model(k025CrMo);
  const double hold =
      model.critical().ae1_C + 0.3 * (model.critical().ae3_C - model.critical().ae1_C);
  ProductPoint point;
  advance_products(model, point, kCelsiusOffset + 900.0, 0.0);
  advance_products(model, point, kCelsiusOffset + hold, 1e6);
  const double ferrite = point.ferrite;
  EXPECT_GT(ferrite, 0.05);
  const double carbon = point.austenite_carbon_wt;
  EXPECT_GT(carbon, 0.25);
  for (double celsius = hold; celsius >= 20.0; celsius -= 2.0) {
    advance_products(model, point, kCelsiusOffset + celsius, 0.002);
  }
  EXPECT_NEAR(point.ferrite, ferrite, 1e-3);  // a little more on the way down
  EXPECT_TRUE(point.frozen);
  EXPECT_GT(point.martensite, 0.8 * (1.0 - ferrite));
  AlloyComposition enriched = k025CrMo.composition;
  enriched.carbon = carbon;
  EXPECT_NEAR(point.ms_C, steel_ms(enriched).ms_C, 15.0);
}

TEST(ProductPoint, TheLastOfTheAusteniteKeepsACarbonTheLineAllows) {
  // Lean steels transform almost whole to ferrite: the few thousandths of
  // austenite left must not take the carbon of a balance kept step by step
  // (it once reached 2 wt% and an Ms of 4000 C). 0.01 C lies below the
  // ferrite's solubility at Ae1.
  for (const double c : {0.01, 0.02, 0.05, 0.1}) {
    const ProductModel model(Steel{{c, 0.0, 0.0}, 50.0});
    for (const double seconds : {10.0, 100.0, 1000.0}) {
      SCOPED_TRACE(testing::Message() << c << " C, " << seconds << " s");
      std::vector<ProductPoint> steps;
      cool_linearly(model, 900.0, 20.0, seconds, &steps);
      for (const ProductPoint& p : steps) {
        EXPECT_GE(p.austenite_carbon_wt, 0.0001);
        EXPECT_LE(p.austenite_carbon_wt, model.ae3_line().carbon_wt(p.last_C) + 1e-12);
        EXPECT_LT(p.ms_C, 600.0);
        if (p.ferrite > 0.0 && p.austenite() > 1e-3 && p.austenite_carbon_wt > 0.0001 &&
            p.austenite_carbon_wt < model.ae3_line().carbon_wt(p.last_C)) {
          // The balance of the specimen's carbon, the ferrite at its solubility there.
          EXPECT_NEAR(p.ferrite * ferrite_carbon_wt(kCelsiusOffset + p.last_C) +
                          p.austenite() * p.austenite_carbon_wt + p.product_carbon,
                      c, 1e-12);
        }
      }
      EXPECT_LT(steps.back().martensite, 1e-3);  // nothing left to become martensite
    }
  }
}

TEST(ProductPoint, WhereAe3IsNotAboveAe1NoFerriteFormsAndAFlagSaysSo) {
  const ProductModel model(k04C2Mn, Ae3Form::paraequilibrium);
  EXPECT_NE(model.steel_flags() & kNoFerriteAe3NotAboveAe1, 0u);
  const ProductPoint end = cool_linearly(model, 900.0, 20.0, 1e5);
  EXPECT_EQ(end.ferrite, 0.0);
  EXPECT_GT(end.pearlite, 0.5);
  EXPECT_NE(end.flags & kNoFerriteAe3NotAboveAe1, 0u);
  EXPECT_EQ(product_flags_text(end.flags & kNoFerriteAe3NotAboveAe1),
            "no_ferrite_ae3_not_above_ae1");
}

TEST(ProductPoint, AboveTheEutectoidCarbonNoFerriteAndAFlag) {
  const ProductModel model(Steel{{0.9, 0.0, 0.8}, 50.0});
  EXPECT_NE(model.steel_flags() & kAboveEutectoidCarbon, 0u);
  EXPECT_NE(model.steel_flags() & kNoFerriteAe3NotAboveAe1, 0u);
  const ProductPoint end = cool_linearly(model, 900.0, 20.0, 1e5);
  EXPECT_EQ(end.ferrite, 0.0);
}

TEST(ProductPoint, AHistoryStartingBelowAe3StartsAusteniticWithAFlag) {
  const ProductModel model(k02C08Mn);
  ProductPoint point;
  advance_products(model, point, kCelsiusOffset + 750.0, 0.0);
  EXPECT_NE(point.flags & kStartedBelowAe3, 0u);
  EXPECT_EQ(point.austenite(), 1.0);
  ProductPoint above;
  advance_products(model, above, kCelsiusOffset + 900.0, 0.0);
  EXPECT_EQ(above.flags & kStartedBelowAe3, 0u);
}

TEST(ProductPoint, CarbonBeyondTheBainiteLawFormsNoBainiteButTheRestGoesOn) {
  // 0.2 C held long intercritically close to Ae1, then held in the bainite
  // range: the austenite's carbon leaves the law's range (about 0.7 wt%)
  // with Andrews' short Ae3, whose line reaches 0.93 wt% at Ae1.
  const ProductModel model(k02C08Mn, Ae3Form::andrews_short);
  ProductPoint point;
  advance_products(model, point, kCelsiusOffset + 900.0, 0.0);
  advance_products(model, point, kCelsiusOffset + model.critical().ae1_C + 0.5, 1e6);
  EXPECT_GT(point.austenite_carbon_wt, 0.85);
  const ProductStep step = advance_products(model, point, kCelsiusOffset + 450.0, 0.01);
  EXPECT_NE(point.flags & kBainiteCarbonOutOfRange, 0u);
  EXPECT_EQ(step.status, ProductStatus::no_bainite_carbon_out_of_range);
  EXPECT_EQ(step.bainite, 0.0);
  EXPECT_GT(step.pearlite, 0.0);
  // Below Ms, martensite still forms.
  for (double celsius = 440.0; celsius >= 20.0; celsius -= 2.0) {
    advance_products(model, point, kCelsiusOffset + celsius, 0.001);
  }
  EXPECT_EQ(point.bainite, 0.0);
  EXPECT_GT(point.martensite, 0.0);
}

TEST(ProductPoint, TheHardnessLiesWithinItsProductsAtItsCoolingRate) {
  for (const Steel& steel : {k4340, k025CrMo, k02C08Mn}) {
    const ProductModel model(steel);
    for (const double seconds : {3.0, 30.0, 300.0, 3000.0, 3e4}) {
      const ProductPoint end = cool_linearly(model, 900.0, 20.0, seconds);
      const Hardness h = final_hardness(model, end);
      ASSERT_EQ(h.status, HardnessStatus::computed);
      EXPECT_NEAR(h.vr_C_per_h, 880.0 / seconds * 3600.0, 1e-6 * h.vr_C_per_h);
      const ProductHardness& p = h.products;
      const double low = std::min({p.martensite_HV, p.bainite_HV, p.ferrite_pearlite_HV});
      const double high = std::max({p.martensite_HV, p.bainite_HV, p.ferrite_pearlite_HV});
      EXPECT_GE(h.hv, low - 1e-9) << seconds;
      EXPECT_LE(h.hv, high + 1e-9) << seconds;
    }
  }
  // A path that never crosses 700 C has no Vr.
  const ProductModel model(k4340);
  EXPECT_EQ(final_hardness(model, cool_linearly(model, 650.0, 20.0, 10.0)).status,
            HardnessStatus::no_cooling_rate);
}

TEST(ProductPoint, AQuenchIsFarHarderThanASlowCooling) {
  const ProductModel model(k4340);
  const Hardness quench = final_hardness(model, cool_linearly(model, 900.0, 20.0, 1.0));
  const Hardness slow = final_hardness(model, cool_linearly(model, 900.0, 20.0, 1e6));
  EXPECT_GT(quench.hv, slow.hv + 200.0);
  EXPECT_GT(quench.hrc, 50.0);
}

TEST(ProductPoint, RandomHistoriesKeepTheFractionsWhole) {
  std::mt19937_64 random(20270102);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 40; ++k) {
    const Steel steel{{0.1 + 0.5 * unit(random), 0.5 * unit(random), 0.3 + 1.5 * unit(random),
                       2.0 * unit(random), 0.4 * unit(random), 1.5 * unit(random), 0.0},
                      10.0 + 90.0 * unit(random)};
    const ProductModel model(steel);
    ProductPoint point;
    ProductPoint before;
    double celsius = 850.0 + 100.0 * unit(random);
    advance_products(model, point, kCelsiusOffset + celsius, 0.0);
    while (celsius > 20.0) {
      celsius = std::fmax(20.0, celsius - 10.0 * unit(random));
      advance_products(model, point, kCelsiusOffset + celsius, std::pow(10.0, 3.0 * unit(random)));
      ASSERT_GE(point.ferrite, before.ferrite);
      ASSERT_GE(point.pearlite, before.pearlite);
      ASSERT_GE(point.bainite, before.bainite);
      ASSERT_GE(point.martensite, before.martensite);
      ASSERT_GE(point.austenite(), -1e-12);
      ASSERT_TRUE(std::isfinite(point.austenite_carbon_wt));
      ASSERT_LE(point.austenite_carbon_wt,
                std::fmax(steel.composition.carbon, model.ae3_line().carbon_wt(celsius)) + 1e-12);
      before = point;
    }
  }
}

// Li et al.'s ferrite worked out by hand from the printed constants: a hold
// at 750 C, between Ae1 (714.4 C) and Ae3 (795.2 C) of 0.2 C 0.8 Mn, where
// neither pearlite nor bainite can form. G is 8.0 for 20 um by E112's rule;
// F = exp(1.00 + 6.31 C + 1.78 Mn) / 2^(0.41 G) s K^3; the reduced time of a
// second (Ae3 - T)^3 exp(-27500 / (1.987 T)) / F; the ferrite its share times
// S^-1 of the time held (T in K = C + 273, the library's conversion). Ten
// steps of 1 s and one of 10 s give the same, as the additivity rule has it.
TEST(ProductPoint, AnIsothermalHoldFormsTheFerriteOfThePrintedEquation) {
  const Steel steel{{0.2, 0.0, 0.8}, 20.0};
  const ProductModel model(steel);
  const double ae3 = 910.0 - 203.0 * std::sqrt(0.2) - 30.0 * 0.8;
  ASSERT_NEAR(model.critical().ae3_C, ae3, 1e-12);
  const double g = -6.6439 * std::log10(0.020) - 3.288;
  ASSERT_NEAR(g, 8.0, 1e-3);
  const double f = std::exp(1.00 + 6.31 * 0.2 + 1.78 * 0.8) / std::pow(2.0, 0.41 * g);
  const double t_k = 750.0 + kCelsiusOffset;
  const double per_second = std::pow(ae3 - 750.0, 3.0) * std::exp(-27500.0 / (1.987 * t_k)) / f;
  const double share = model.ae3_line().ferrite_share(750.0);
  ASSERT_GT(share, 0.1);

  ProductPoint steps;
  advance_products(model, steps, t_k, 0.0);
  for (std::int32_t i = 1; i <= 10; ++i) {
    advance_products(model, steps, t_k, 1.0);
    EXPECT_NEAR(steps.ferrite, share * li_integral_inverse(i * per_second), 1e-9) << i << " s";
  }
  EXPECT_EQ(steps.pearlite, 0.0);
  EXPECT_EQ(steps.bainite, 0.0);
  ProductPoint once;
  advance_products(model, once, t_k, 0.0);
  advance_products(model, once, t_k, 10.0);
  EXPECT_NEAR(once.ferrite, steps.ferrite, 1e-12);
}

TEST(ProductPoint, RefusesAStepThatIsNotFinite) {
  const ProductModel model(k4340);
  ProductPoint point;
  EXPECT_THROW(advance_products(model, point, 900.0, -1.0), Error);
  EXPECT_THROW(advance_products(model, point, 900.0, INFINITY), Error);
  EXPECT_THROW(advance_products(model, point, NAN, 1.0), Error);
  EXPECT_EQ(point.steps, 0);
}

TEST(ProductPoint, TheHistoryFollowsThePointStepByStep) {
  HistoryOptions options;
  ThermalHistory history(k4340, options);
  history.add(0.0, 900.0);
  const HistoryRow end = history.add(100.0, 20.0);
  const ProductPoint& p = history.product_point();
  EXPECT_EQ(end.ferrite_fraction, p.ferrite);
  EXPECT_EQ(end.pearlite_fraction, p.pearlite);
  EXPECT_EQ(end.bainite_fraction, p.bainite);
  EXPECT_NEAR(end.ferrite_fraction + end.pearlite_fraction + end.bainite_fraction + end.martensite +
                  end.retained_austenite,
              1.0, 1e-12);
  EXPECT_EQ(history.hardness().status, HardnessStatus::computed);

  // A model made once gives the same rows; none is refused.
  ThermalHistory shared(std::make_shared<const ProductModel>(k4340), options);
  shared.add(0.0, 900.0);
  EXPECT_EQ(shared.add(100.0, 20.0).martensite, end.martensite);
  EXPECT_THROW(ThermalHistory(std::shared_ptr<const ProductModel>(), options), Error);
}

}  // namespace
}  // namespace ferrokin
