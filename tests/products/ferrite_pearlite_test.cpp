// The ferrite and pearlite kinetics of Li et al. (1998): the integral S(X),
// its inverse, the grain-size number and the unit of Q.
#include <ferrokin/model/products/ferrite_pearlite.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace ferrokin {
namespace {

// The first two terms of S near its singular start: the integrand is
// x^-0.4 exp(0.4 x ln x + O(x^2)), so S(X) = X^0.6 / 0.6 + 0.4 X^1.6 (ln X -
// 1/1.6) / 1.6 + O(X^2.6 ln^2 X).
double series(double x) {
  return std::pow(x, 0.6) / 0.6 + 0.4 * std::pow(x, 1.6) * (std::log(x) - 1.0 / 1.6) / 1.6;
}

TEST(LiIntegral, RatiosAreTheOnesThePrintedIntegralGives) {
  EXPECT_NEAR(li_integral(1.0) / li_integral(0.01), 19.66, 0.005);
  EXPECT_NEAR(li_integral(0.01) / li_integral(0.001), 3.95, 0.005);
  EXPECT_NEAR(li_integral_complete(), 2.05176400020871872, 1e-13);
  EXPECT_EQ(li_integral(1.0), li_integral_complete());
  EXPECT_EQ(li_integral(0.0), 0.0);
}

TEST(LiIntegral, NearItsSingularStartItFollowsTheSeries) {
  for (const double x : {1e-12, 1e-9, 1e-7}) {
    EXPECT_NEAR(li_integral(x) / series(x), 1.0, 1e-9) << x;
  }
}

TEST(LiIntegral, AgreesWithAnIndependentQuadrature) {
  // mpmath's quad at 30 digits.
  struct Case {
    double x;
    double s;
  };
  for (const Case c : {Case{1e-12, 1.05159557412919833e-07}, Case{1e-6, 4.18646831763464918e-04},
                       Case{1e-4, 6.63414074840993667e-03}, Case{0.01, 0.104340354956453580},
                       Case{0.3, 0.752921398748784329}, Case{0.5, 1.02588200010435936}}) {
    EXPECT_NEAR(li_integral(c.x) / c.s, 1.0, 1e-12) << c.x;
  }
}

TEST(LiIntegral, TheIntegrandIsSymmetricSoSIsToo) {
  // f(x) = f(1 - x): S(X) + S(1 - X) = S(1).
  for (const double x : {1e-9, 0.001, 0.1, 0.3, 0.45, 0.5}) {
    EXPECT_NEAR(li_integral(x) + li_integral(1.0 - x), li_integral_complete(), 1e-12) << x;
  }
}

TEST(LiIntegral, RisesAndItsInverseTakesItBack) {
  double before = 0.0;
  for (double x = 1e-12; x < 1.0 - 1e-12; x = x < 0.5 ? x * 1.7 : 1.0 - (1.0 - x) / 1.7) {
    const double s = li_integral(x);
    EXPECT_GT(s, before) << x;
    before = s;
    const double back = li_integral_inverse(s);
    EXPECT_NEAR(back, x, 1e-12 + 1e-10 * std::fmin(x, 1.0 - x)) << x;
  }
  EXPECT_EQ(li_integral_inverse(0.0), 0.0);
  EXPECT_EQ(li_integral_inverse(li_integral_complete()), 1.0);
  EXPECT_EQ(li_integral_inverse(10.0), 1.0);
}

TEST(LiKinetics, GrainSizeNumberByTheE112Rule) {
  EXPECT_NEAR(astm_grain_size_number(28.3), 7.0, 0.01);
  EXPECT_NEAR(astm_grain_size_number(20.0), 8.0, 0.01);
  EXPECT_NEAR(astm_grain_size_number(56.6), 5.0, 0.01);
}

// The nose of an isothermal curve lies where Q (Ae3 - T) = 3 R T^2: about
// 625 C for Ae3 = 800 C with Q = 27,500 cal/mol; it would be about 395 C
// with 27.5 kJ/mol.
TEST(LiKinetics, TheNoseShowsTheUnitOfQ) {
  const double factor = li_ferrite_factor({0.2, 0.0, 0.8}, 50.0);
  const double ae3 = 800.0;
  double nose = 0.0;
  double fastest = INFINITY;
  for (double celsius = 300.0; celsius < ae3; celsius += 0.01) {
    const double t = li_isothermal_time(factor, ae3 - celsius, celsius + 273.15, 0.01);
    if (t < fastest) {
      fastest = t;
      nose = celsius;
    }
  }
  EXPECT_NEAR(nose, 625.0, 2.0);
}

TEST(LiKinetics, TimesAndRatesAreOneAnother) {
  const AlloyComposition steel{0.2, 0.25, 0.8, 0.5, 0.2, 0.5, 0.0};
  for (const double factor : {li_ferrite_factor(steel, 20.0), li_pearlite_factor(steel, 20.0)}) {
    const double rate = li_reduced_rate(factor, 60.0, 950.0);
    EXPECT_GT(rate, 0.0);
    // The reduced time of a hold of tau(X) is S(X).
    EXPECT_NEAR(li_isothermal_time(factor, 60.0, 950.0, 0.5) * rate, li_integral(0.5), 1e-12);
  }
  EXPECT_EQ(li_reduced_rate(1.0, 0.0, 950.0), 0.0);
  EXPECT_EQ(li_reduced_rate(1.0, -5.0, 950.0), 0.0);
  EXPECT_TRUE(std::isinf(li_isothermal_time(1.0, 0.0, 950.0, 0.5)));
  // A finer grain (higher G) transforms faster.
  EXPECT_LT(li_ferrite_factor(steel, 20.0), li_ferrite_factor(steel, 50.0));
  EXPECT_LT(li_pearlite_factor(steel, 20.0), li_pearlite_factor(steel, 50.0));
}

TEST(LiKinetics, FactorsAreThePrintedOnes) {
  const AlloyComposition steel{0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0.0};
  const double g = astm_grain_size_number(50.0);
  EXPECT_NEAR(
      li_ferrite_factor(steel, 50.0),
      std::exp(1.0 + 6.31 * 0.4 + 1.78 * 0.7 + 0.31 * 0.2 + 1.12 * 1.8 + 2.70 * 0.8 + 4.06 * 0.25) /
          std::pow(2.0, 0.41 * g),
      1e-9 * li_ferrite_factor(steel, 50.0));
  EXPECT_NEAR(li_pearlite_factor(steel, 50.0),
              std::exp(-4.25 + 4.12 * 0.4 + 4.36 * 0.7 + 0.44 * 0.2 + 1.71 * 1.8 + 3.33 * 0.8 +
                       5.19 * 0.5) /
                  std::pow(2.0, 0.32 * g),
              1e-9 * li_pearlite_factor(steel, 50.0));
}

}  // namespace
}  // namespace ferrokin
