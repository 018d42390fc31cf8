// Ae1 and Ae3: Andrews' formulas, the model's para-equilibrium Ae3 and the
// Ae3 line with its interpolation.
#include <ferrokin/model/products/critical_temperatures.hpp>

#include <gtest/gtest.h>

#include <cmath>

#include <ferrokin/model/units.hpp>

namespace ferrokin {
namespace {

const AlloyComposition k04C2Mn{0.4, 0.0, 2.0};
const AlloyComposition k02C08Mn{0.2, 0.0, 0.8};
const AlloyComposition k4340{0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0.0};

TEST(CriticalTemperatures, AndrewsFormulas) {
  EXPECT_NEAR(andrews_ac1_C(k04C2Mn), 701.6, 1e-9);
  EXPECT_NEAR(andrews_ac3_C(k04C2Mn, false), 781.6, 0.05);
  EXPECT_NEAR(andrews_ac3_C(k04C2Mn, true), 721.6, 0.05);
  // Every term of Ac1: 723 - 10.7 Mn - 16.9 Ni + 29.1 Si + 16.9 Cr.
  EXPECT_NEAR(andrews_ac1_C(k4340), 723 - 10.7 * 0.7 - 16.9 * 1.8 + 29.1 * 0.2 + 16.9 * 0.8, 1e-9);
  EXPECT_NEAR(
      andrews_ac3_C(k4340, true),
      910 - 203 * std::sqrt(0.4) - 15.2 * 1.8 + 44.7 * 0.2 + 31.5 * 0.25 - 30 * 0.7 - 11 * 0.8,
      1e-9);
}

TEST(CriticalTemperatures, TheModelsAe3IsWhereItsDrivingForceVanishes) {
  // 0.4 C 2 Mn: 699.7 C, below Andrews' Ac1 of 701.6 C: no ferrite.
  EXPECT_NEAR(paraequilibrium_ae3_C(k04C2Mn), 699.7, 0.05);
  const CriticalTemperatures para = critical_temperatures(k04C2Mn, Ae3Form::paraequilibrium);
  EXPECT_FALSE(para.ferrite_possible);
  const CriticalTemperatures andrews = critical_temperatures(k04C2Mn);
  EXPECT_EQ(andrews.form, Ae3Form::andrews_extended);
  EXPECT_TRUE(andrews.ferrite_possible);
  // More carbon, a lower Ae3.
  AlloyComposition richer = k02C08Mn;
  richer.carbon = 0.3;
  EXPECT_LT(paraequilibrium_ae3_C(richer), paraequilibrium_ae3_C(k02C08Mn));
}

TEST(CriticalTemperatures, TheLineCarbonHasTheTemperatureForItsAe3) {
  for (const Ae3Form form :
       {Ae3Form::andrews_extended, Ae3Form::andrews_short, Ae3Form::paraequilibrium}) {
    const CriticalTemperatures t = critical_temperatures(k02C08Mn, form);
    ASSERT_TRUE(t.ferrite_possible) << ae3_form_name(form);
    for (const double celsius : {t.ae3_C - 1.0, 0.5 * (t.ae1_C + t.ae3_C), t.ae1_C}) {
      AlloyComposition on_line = k02C08Mn;
      on_line.carbon = ae3_line_carbon_wt(k02C08Mn, celsius, form);
      EXPECT_GT(on_line.carbon, k02C08Mn.carbon);
      EXPECT_NEAR(ae3_C(on_line, form), celsius, 1e-4) << ae3_form_name(form) << " " << celsius;
    }
    EXPECT_NEAR(t.eutectoid_carbon_wt, ae3_line_carbon_wt(k02C08Mn, t.ae1_C, form), 1e-12);
  }
}

TEST(CriticalTemperatures, TheInterpolatedLineKeepsToTheDirectSolve) {
  for (const AlloyComposition& steel : {k02C08Mn, AlloyComposition{0.1, 0.3, 0.5}}) {
    const CriticalTemperatures t = critical_temperatures(steel, Ae3Form::paraequilibrium);
    ASSERT_TRUE(t.ferrite_possible);
    const Ae3Line line(steel, t);
    double worst = 0.0;
    for (double celsius = t.ae3_C - 0.3; celsius > t.ae1_C; celsius -= 0.37) {
      if (std::fabs(celsius - 727.0) < 2.5) {
        continue;  // the ferrite's carbon terms switch at 1000 K: a step in the line
      }
      worst =
          std::fmax(worst, std::fabs(line.carbon_wt(celsius) -
                                     ae3_line_carbon_wt(steel, celsius, Ae3Form::paraequilibrium)));
    }
    EXPECT_LT(worst, 3e-3);
    EXPECT_EQ(line.carbon_wt(t.ae3_C + 10.0), steel.carbon);
  }
}

TEST(CriticalTemperatures, TheLeverRuleShareRisesFromNothingAtAe3) {
  const CriticalTemperatures t = critical_temperatures(k02C08Mn);
  const Ae3Line line(k02C08Mn, t);
  EXPECT_EQ(line.ferrite_share(t.ae3_C), 0.0);
  EXPECT_EQ(line.ferrite_share(t.ae3_C + 50.0), 0.0);
  double before = 0.0;
  for (double celsius = t.ae3_C - 1.0; celsius >= t.ae1_C; celsius -= 1.0) {
    const double share = line.ferrite_share(celsius);
    EXPECT_GT(share, before) << celsius;
    before = share;
  }
  // At Ae1 the share is the lever rule between the eutectoid carbon and the
  // ferrite's: about three quarters for 0.2 C.
  const double c_alpha = ferrite_carbon_wt(kCelsiusOffset + t.ae1_C);
  EXPECT_NEAR(line.ferrite_share(t.ae1_C),
              (t.eutectoid_carbon_wt - 0.2) / (t.eutectoid_carbon_wt - c_alpha), 1e-12);
  EXPECT_NEAR(line.ferrite_share(t.ae1_C), 0.74, 0.03);
  EXPECT_EQ(line.ferrite_share(t.ae1_C - 30.0), line.ferrite_share(t.ae1_C));
  // No ferrite where Ae3 is not above Ae1.
  const CriticalTemperatures none = critical_temperatures(k04C2Mn, Ae3Form::paraequilibrium);
  EXPECT_EQ(Ae3Line(k04C2Mn, none).ferrite_share(650.0), 0.0);
}

}  // namespace
}  // namespace ferrokin
