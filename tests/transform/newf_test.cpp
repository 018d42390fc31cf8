/*
 * Checks the bainite kinetics functions from the bottom up: factorials and powers, the series
 * funct builds from them, the time and temperature factor returned by newf, and the nucleation
 * term that limits the driving force. Expected values come from worked numbers, from a closed form
 * where the activation term vanishes, or from a second way of computing the same thing. Where two
 * computations must match exactly, results are compared through bits rather than by tolerance. The
 * random draws use fixed seeds, so a failure can be repeated on the same build.
 */
#include "transform/newf.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <ferrokin/model/kinetics.hpp>
#include "common/numerics.hpp"

namespace ferrokin {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Comparing bit patterns tells 0.0 from -0.0 and lets a NaN equal an identical NaN, neither of
// which == on doubles does.
std::uint64_t bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// A bainite reaction at 700 K: driving force -2.5 kJ/mol, vmax 0.6, 50 um grains,
// xbar 0.02.
struct Reaction {
  double t = 700.0;
  double dg_max = -2500.0;
  double vmax = 0.6;
  double grain_size = 50.0;
  double xbar = 0.02;

  // Theta is newf's third argument, between two other doubles, so a swapped order would still
  // compile.
  IsoTime at(double theta) const {
    return newf(t, dg_max, theta, vmax, grain_size, kModelConstants, xbar);
  }
};

// ---------------------------------------------------------------- fact, funct

TEST(Fact, MultipliesUpFromOne) {
  EXPECT_EQ(fact(0), 1.0);
  EXPECT_EQ(fact(-3), 1.0);
  EXPECT_EQ(fact(1), 1.0);
  EXPECT_EQ(fact(5), 120.0);
  // 20! needs fewer than 53 significant bits once its factors of two are taken out, so a double
  // holds it exactly and equality is fair.
  EXPECT_EQ(fact(20), 2432902008176640000.0);
}

TEST(Funct, SumsTheExponentialIntegralSeries) {
  EXPECT_EQ(bits(funct(0.0)), bits(0.0));
  // Ei(1) - Euler's constant and Ei(-1) - Euler's constant.
  EXPECT_NEAR(funct(1.0), 1.3179021514544038, 1e-13);
  // The terms alternate here: -1 + 1/4 - 1/18 + 1/96 is already about -0.795.
  EXPECT_NEAR(funct(-1.0), -0.79659959929705320, 1e-13);
  EXPECT_TRUE(std::isnan(funct(kNaN)));
}

// Arguments where powers overflow, underflow or are not numbers, besides the
// usual ones.
std::vector<double> awkward_arguments() {
  // The magnitudes are chosen so that powers fail at different points: 1e154 squared is still
  // finite but its cube overflows, 1e-160 squared is subnormal and its cube is zero, and 1e16
  // overflows only at the 20th power.
  std::vector<double> z = {0.0,   -0.0,   1.0,     -1.0,   kInf,   -kInf, kNaN,
                           -kNaN, 1e-320, -1e-320, 1e-160, -1e-16, 1e16,  -1e16,
                           1e154, -1e154, 1e308,   -1e308, 0.5,    -0.5,  3.0};
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> z_of(-60.0, 60.0);
  for (std::int32_t i = 0; i < 2000; ++i) {
    z.push_back(z_of(random));
  }
  std::mt19937_64 wide(9407);
  // Exponents to 330 either way go past what a double can hold, so std::pow also yields zeros,
  // subnormals and infinities.
  std::uniform_real_distribution<double> exponent_of(-330.0, 330.0);
  for (std::int32_t i = 0; i < 2000; ++i) {
    z.push_back((i % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, exponent_of(wide)));
  }
  return z;
}

TEST(IpowTable, EveryPowerHasTheBitsOfIpow) {
  for (const double x : awkward_arguments()) {
    const auto powers = ipow_table<20>(x);
    // The zeroth power must be 1 for every argument, NaN and the infinities included.
    EXPECT_EQ(powers[0], 1.0);
    for (std::int32_t n = 1; n <= 20; ++n) {
      ASSERT_EQ(bits(powers[static_cast<std::size_t>(n)]), bits(ipow(x, n)))
          << "x = " << x << ", n = " << n;
    }
  }
}

TEST(Funct, AgreesBitForBitWithTheSeriesTermByTerm) {
  // Each term z^n / (n n!) with its power from ipow and the factorial
  // multiplied up for that term.
  for (const double z : awkward_arguments()) {
    double sum = 0.0;
    for (std::int32_t n = 1; n <= 20; ++n) {
      // Terms are added from n = 1 upwards because floating-point addition depends on order; a
      // funct that summed differently could be as accurate and still fail the bit comparison.
      sum += ipow(z, n) / (static_cast<double>(n) * fact(n));
    }
    ASSERT_EQ(bits(funct(z)), bits(sum)) << "z = " << z;
  }
}

// ---------------------------------------------------------------- newf

TEST(Newf, NoFractionTakesNoTime) {
  for (const double t : {600.0, 700.0, 780.0}) {
    Reaction r;
    r.t = t;
    EXPECT_EQ(r.at(0.0).time, 0.0) << t;
  }
}

struct FactorCase {
  const char* name;
  double t;  // K
  double u;
};

class TemperatureFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(TemperatureFactorTest, IsHeldAtItsSinglePrecisionFloor) {
  Reaction r;
  r.t = GetParam().t;
  // The floor is 0.3f widened to double, about 1.2e-8 above the double 0.3, so only an exact
  // comparison shows which of the two was used.
  EXPECT_EQ(bits(r.at(0.3).u), bits(GetParam().u));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Temperatures, TemperatureFactorTest, ::testing::Values(
    //        name            T       u
    FactorCase{"Below573K",   500.0,  single(0.3f)},
    // 45/150 is 0.3 in double, still below the floor.
    FactorCase{"At573K",      573.0,  single(0.3f)},
    FactorCase{"JustAbove",   573.01, (573.01 - 528.0) / 150.0},
    FactorCase{"At678K",      678.0,  1.0},
    FactorCase{"At700K",      700.0,  172.0 / 150.0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Newf, HalfTheBainiteAt700KTakesAbout86Seconds) {
  const IsoTime half = Reaction{}.at(0.5);
  EXPECT_NEAR(half.time, 86.4, 0.05);
  // The factor is (700 - 528) / 150 = 1.1467, within 0.005 of the rounded 1.15.
  EXPECT_NEAR(half.u, 1.15, 0.005);
}

TEST(Newf, TimeGrowsWithoutBoundTowardsAllTheAttainableBainite) {
  const Reaction r;
  double previous = 0.0;
  // The fractions must stay in ascending order, since each time is compared with the one before;
  // starting from 0 also requires the first to be positive.
  for (const double theta : {0.1, 0.5, 0.9, 0.99, 0.999999}) {
    const double t = r.at(theta).time;
    EXPECT_GT(t, previous) << theta;
    previous = t;
  }
  // The time contains -ln(1 - theta): at theta = 1 that is -ln(0), plus infinity, and beyond 1 the
  // logarithm of a negative number gives NaN.
  EXPECT_EQ(r.at(1.0).time, kInf);
  EXPECT_TRUE(std::isnan(r.at(1.5).time));
}

// ---------------------------------------------------------------- nucleation term

TEST(NucleationTerm, IsTheLineOfTheKineticLaw) {
  // 3.636 and 273.15 in single precision: -2540 J/mol at 273.15 K (single).
  EXPECT_EQ(nucleation_term(single(273.15f)), -2540.0);
  EXPECT_EQ(nucleation_term(773.0), single(3.636f) * (773.0 - single(273.15f)) - 2540.0);
  EXPECT_NEAR(nucleation_term(773.0), -722.5, 0.05);
  // It reaches 0 at 971.7 K (698.7 C).
  EXPECT_LT(nucleation_term(971.7), 0.0);
  // The term is about -0.07 at 971.7 K and +0.29 at 971.8 K, so the two checks bracket its change
  // of sign.
  EXPECT_GT(nucleation_term(971.8), 0.0);
  EXPECT_TRUE(std::isnan(nucleation_term(kNaN)));
}

TEST(NucleationTerm, IsWhereTheLawsActivationTermVanishes) {
  // With dg_max at GN the law's G is 0: both series vanish and the time is
  // P (ln(1 + c theta) - ln(1 - theta)), P = exp(E) / (a (1 + c)).
  Reaction r;
  r.dg_max = nucleation_term(r.t);
  const ModelConstants& k = kModelConstants;
  // The floor on u can be left out because 700 K gives 1.147, well above 0.3.
  const double u = (r.t - 528.0) / 150.0;
  const double a = 1.0 / (r.vmax * r.grain_size * (k.k1_over_u / u));
  const double c = r.vmax * k.lambda1 * (1.0 - k.lambda2 * r.xbar);
  const double e = r.dg_max * k.k2 / (21117.56 * r.t) + k.k2 / (8.314 * r.t);
  // The factor 1 + c comes from integrating 1 / ((1 - theta)(1 + c theta)), which gives (ln(1 + c
  // theta) - ln(1 - theta)) / (1 + c).
  const double p = std::exp(e) / (a * (1.0 + c));
  for (const double theta : {0.01, 0.5, 0.9}) {
    const double expected = p * (std::log(1.0 + c * theta) - std::log(1.0 - theta));
    // Dividing by the expected time makes the tolerance relative, so it is equally strict for
    // short and long times.
    EXPECT_NEAR(r.at(theta).time / expected, 1.0, 1e-12) << theta;
  }
}

// clang-format off
struct NucleationCase {
  const char* name;
  double t;       // K
  double dg_max;  // J/mol
  bool nucleates;
};

class BainiteNucleatesTest : public ::testing::TestWithParam<NucleationCase> {};

// Two conditions must hold, both strict: the term is negative and dg_max lies below it. At 773 K
// the term is about -722.5, so -800 passes and -700 does not; at 971.8 K even -1e6 fails because
// the term is positive.
TEST_P(BainiteNucleatesTest, NeedsTheDrivingForceBelowANegativeNucleationTerm) {
  EXPECT_EQ(bainite_nucleates(GetParam().t, GetParam().dg_max), GetParam().nucleates);
}

INSTANTIATE_TEST_SUITE_P(Cases, BainiteNucleatesTest, ::testing::Values(
    NucleationCase{"Below",                 773.0,  -800.0,                 true},
    NucleationCase{"AtTheTerm",             773.0,  nucleation_term(773.0), false},
    NucleationCase{"Above",                 773.0,  -700.0,                 false},
    NucleationCase{"JustBelowTermZero",     971.7,  -1e6,                   true},
    NucleationCase{"TermAboveZero",         971.8,  -1e6,                   false},
    NucleationCase{"HighUpWithAnyForce",    1273.0, -1e6,                   false},
    NucleationCase{"NotANumber",            773.0,  kNaN,                   false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------- split kinetics

// Inputs drawn over and beyond the physical range, with the special values the
// cooling search can meet mixed in.
class RandomInputs {
 public:
  explicit RandomInputs(std::uint64_t seed) : random_(seed) {}

  // About one draw in ten comes from specials, which must not be empty, as size() - 1 would wrap
  // around.
  double pick(double low, double high, const std::vector<double>& specials) {
    if (std::uniform_int_distribution<int>(0, 9)(random_) == 0) {
      return specials[std::uniform_int_distribution<std::size_t>(0, specials.size() - 1)(random_)];
    }
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

 private:
  // Each pick advances this state, so adding, removing or reordering calls changes all the later
  // inputs.
  std::mt19937_64 random_;
};

TEST(IsothermalKinetics, GivesTheLiteralLawsTimeAndUBitForBit) {
  RandomInputs in(7);
  const std::vector<double> anywhere{0.0, -0.0, kInf, -kInf, kNaN, 1.0, -1.0};
  std::int32_t not_finite = 0;
  for (std::int32_t i = 0; i < 20000; ++i) {
    const double t = in.pick(450.0, 900.0, {528.0, 573.0, 0.0, kInf, kNaN, -10.0});
    const double dg_max = in.pick(-6000.0, 1000.0, anywhere);
    const double vmax = in.pick(-0.2, 1.2, anywhere);
    const double grain_size = in.pick(1.0, 300.0, anywhere);
    const double xbar = in.pick(0.0, 0.07, anywhere);
    ModelConstants constants = kModelConstants;
    constants.k2 = in.pick(10000.0, 30000.0, {kModelConstants.k2, 0.0, kNaN});
    constants.lambda2 = in.pick(0.0, 60.0, {kModelConstants.lambda2, 0.0, -kInf});
    // One object answers for all five fractions, so a time that depended on earlier calls would
    // show up against the fresh newf call.
    const IsothermalKinetics kinetics(t, dg_max, vmax, grain_size, constants, xbar);
    for (std::int32_t j = 0; j < 5; ++j) {
      const double theta = in.pick(-0.5, 1.2, {0.0, 1.0, -0.0, kNaN, kInf, 0.9999});
      const IsoTime whole = newf(t, dg_max, theta, vmax, grain_size, constants, xbar);
      ASSERT_EQ(bits(kinetics.time(theta)), bits(whole.time))
          << "t " << t << " dg_max " << dg_max << " theta " << theta << " vmax " << vmax
          << " grain " << grain_size << " xbar " << xbar << " k2 " << constants.k2 << " lambda2 "
          << constants.lambda2;
      ASSERT_EQ(bits(kinetics.u()), bits(whole.u));
      // The literal law, factorials and all: the same value, a NaN's sign aside.
      const IsoTime literal = newf_literal(t, dg_max, theta, vmax, grain_size, constants, xbar);
      // The comparison is skipped only when both times are NaN; a NaN on one side alone still
      // fails.
      if (!(std::isnan(literal.time) && std::isnan(whole.time))) {
        ASSERT_EQ(bits(literal.time), bits(whole.time)) << "t " << t << " theta " << theta;
      }
      ASSERT_EQ(bits(literal.u), bits(whole.u));
      // Infinite and NaN times count alike.
      not_finite += std::isfinite(whole.time) ? 0 : 1;
    }
  }
  // The draw must have reached the infinite and undefined times too.
  EXPECT_GT(not_finite, 0);
}

}  // namespace
}  // namespace ferrokin
