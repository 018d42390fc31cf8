#include "transform/mstart.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/thermo.hpp>

#include "common/numerics.hpp"
#include "dialogue/fit_record.hpp"
#include "support/string_sink.hpp"
#include "thermo/energy.hpp"
#include "thermo/fto1.hpp"

namespace ferrokin {
namespace {

using testing::StringSink;

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------- ladder

struct LadderCase {
  const char* name;
  std::int32_t t_low;
  std::int32_t t_high;
  std::int64_t first;
  // The window's width divided by 20 and cut to a whole number: 413 to 532 K gives 119 / 20 = 5.
  // The width counts from t_low as given, so 370 to 530 K gives 8 although the ladder starts at
  // 413.
  std::int64_t step;
  // Points stop before they pass the window's top: 528 + 5 would exceed 532, so that window has 24
  // points and not 21.
  std::int32_t count;
  // Needs 64 bits, because a window widened at the top of the 32-bit range ends at 2147483647 + 20
  // * 5 = 2147483747.
  std::int64_t last;
};

class LadderTest : public ::testing::TestWithParam<LadderCase> {};

// In these cases a start of 412 or less is replaced by 413 and the ladder then goes no higher than
// 513, while a window narrower than 100 K, or reversed, becomes 100 K wide in steps of 5.
TEST_P(LadderTest, CoversTheWindowInWholeKelvinSteps) {
  const LadderCase& c = GetParam();
  const MsLadder ladder = ms_ladder(c.t_low, c.t_high);
  EXPECT_EQ(ladder.first, c.first);
  EXPECT_EQ(ladder.step, c.step);
  EXPECT_EQ(ladder.count, c.count);
  EXPECT_EQ(ladder.last(), c.last);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, LadderTest, ::testing::Values(
    //         name                 t_low   t_high  first   step       count  last
    LadderCase{"Fixed413To773",     413,    773,    413,    18,        21,    773},
    LadderCase{"LowStartKeepsStep", 370,    530,    413,    8,         13,    509},
    LadderCase{"Step5Gives24",      413,    532,    413,    5,         24,    528},
    LadderCase{"Start412Replaced",  412,    600,    413,    9,         12,    512},
    LadderCase{"Ends1000K",         700,    1000,   700,    15,        21,    1000},
    LadderCase{"Exactly100K",       413,    513,    413,    5,         21,    513},
    LadderCase{"Narrow99K",         413,    512,    413,    5,         21,    513},
    LadderCase{"NarrowBelow513",    413,    423,    413,    5,         21,    513},
    LadderCase{"NarrowAbove412",    600,    650,    600,    5,         21,    700},
    LadderCase{"Reversed",          700,    600,    700,    5,         21,    800},
    LadderCase{"HighAtInt32Min",    413,    kMin32, 413,    5,         21,    513},
    LadderCase{"WidestWindow",      kMin32, kMax32, 413,    214748364, 1,     413},
    LadderCase{"TopOf32Bits",       kMax32, kMax32, kMax32, 5,         21,    2147483747LL}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------- the fit

// Thermodynamic terms of 0.4 C 2 Mn (wt%) and of 0.8 C 0.25 Si 0.7 Mn 1 Cr.
struct SteelTerms {
  double dt_nm;
  double dt_mag;
  double omega_gamma;  // J/mol
  double omega_alpha;  // J/mol
};
constexpr SteelTerms k04C2Mn{0.041654979799125129, -0.78103087123359616, 8285.4538890094191,
                             48570.0};
constexpr SteelTerms k08C1Cr{-0.011741224475268838, -0.49947571743679609, 8231.9003554195533,
                             48570.0};
// Keeps the value of the float literal, whose low bits differ from those of the double 0.04648878;
// 0.4 wt% becomes about 0.0186.
constexpr double kWtToMole = single(0.04648878f);  // carbon, wt% to mole fraction

double ms_of(const SteelTerms& s, std::int32_t t_low, std::int32_t t_high, double x_carbon) {
  return mstart(s.dt_nm, s.dt_mag, s.omega_gamma, s.omega_alpha, t_low, t_high, x_carbon).ms_C;
}

// Ms with the fit record that the dialogue writes from the fit Ms was read from.
double ms_of(const SteelTerms& s, std::int32_t t_low, std::int32_t t_high, double x_carbon,
             RecordWriter& console) {
  const MsResult result =
      mstart(s.dt_nm, s.dt_mag, s.omega_gamma, s.omega_alpha, t_low, t_high, x_carbon);
  write_fit_record(console, result.fit);
  return result.ms_C;
}

// Ms from free-energy changes evaluated here over the given temperatures, with
// the ferrite pair switched at `upper_pair_from` (K).
double ms_over(const SteelTerms& s, const std::vector<std::int32_t>& temperatures, double x_carbon,
               double upper_pair_from) {
  std::vector<double> celsius;
  std::vector<double> dg;
  for (const std::int32_t kelvin : temperatures) {
    const auto t = static_cast<double>(kelvin);
    // A point exactly at the limit takes the upper pair, so a limit of 1000 or 1001 changes the
    // pair used at 1000 K and at no other whole kelvin.
    const bool upper = t >= upper_pair_from;
    const double dg_fe = energy(t, s.dt_nm, s.dt_mag);
    // The gas constant has to be 8.3143 here, as other digits would shift the low bits that the
    // comparisons with mstart look at. At 700 K an omega_gamma of 8285 J/mol gives 1 -
    // exp(-1.424), about 0.76.
    const double delta_gamma = 1.0 - std::exp(-s.omega_gamma / (t * 8.3143));
    const double delta_alpha = 1.0 - std::exp(-s.omega_alpha / (t * 8.3143));
    dg.push_back(fto1(38575.0, 13.48, x_carbon, t, s.omega_gamma, s.omega_alpha,
                      upper ? 105525.0 : 111918.0, upper ? 45.34521 : 51.44, dg_fe, delta_gamma,
                      delta_alpha));
    // The energies are evaluated in kelvin but fitted against Celsius, so the Ms read from the
    // line is in Celsius; 700 K enters as 427.
    celsius.push_back(t - 273.0);
  }
  const auto n = static_cast<std::int32_t>(temperatures.size());
  // An m of 0 leaves no point out of the fit.
  return ms_from_fit(analy(n, 0, celsius, dg), x_carbon);
}

std::vector<std::int32_t> every(std::int32_t first, std::int32_t step, std::int32_t last) {
  std::vector<std::int32_t> t;
  // The last value is included only when a step lands on it. The step must be positive, and last +
  // step must fit in 32 bits, or the loop would not end properly.
  for (std::int32_t k = first; k <= last; k += step) {
    t.push_back(k);
  }
  return t;
}

TEST(Mstart, FitsTheLadderPointsTakingTheUpperFerritePairAt1000K) {
  const double x = kWtToMole * 0.4;
  const double ms = ms_of(k04C2Mn, 700, 1000, x);
  // Both sides do the same arithmetic on the same 21 points, so they must agree in every bit; a
  // tolerance could hide a changed constant.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ms),
            std::bit_cast<std::uint64_t>(ms_over(k04C2Mn, every(700, 15, 1000), x, 1000.0)));
  // Only the last point, 1000 K itself, decides between the two pairs.
  EXPECT_NE(ms, ms_over(k04C2Mn, every(700, 15, 1000), x, 1001.0));
}

// The step is (530 - 370) / 20 = 8, and from 413 the thirteenth point is 509; the next, 517, would
// pass 513.
TEST(Mstart, LowStartingWindowStopsAt513K) {
  const double x = kWtToMole * 0.4;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ms_of(k04C2Mn, 370, 530, x)),
            std::bit_cast<std::uint64_t>(ms_over(k04C2Mn, every(413, 8, 509), x, 1000.0)));
}

TEST(Mstart, WindowsThatBecome413To513GiveOneMs) {
  // A dialogue temperature below 240 C, and one typed so low that it saturates.
  const double x = kWtToMole * 0.8;
  // This window is already exactly 100 K wide, so it needs no widening and serves as the reference
  // for the other two.
  const double ms = ms_of(k08C1Cr, 413, 513, x);
  EXPECT_EQ(ms_of(k08C1Cr, 413, 423, x), ms);
  // The width, -2147483648 - 413, does not fit in 32 bits, so this case also guards the
  // subtraction against wrapping round to a large positive width.
  EXPECT_EQ(ms_of(k08C1Cr, 413, kMin32, x), ms);
}

// NaN compares unequal even to itself, so the result has to be tested with isnan.
TEST(Mstart, OnePointLadderGivesNotANumber) {
  // The widest window leaves a single point: no line, and no floor either.
  EXPECT_TRUE(std::isnan(ms_of(k04C2Mn, kMin32, kMax32, kWtToMole * 0.4)));
}

// The fit record the dialogue shows, for steels and windows of recorded runs.
struct FitRecordCase {
  const char* name;
  // Points at a constant of namespace scope, which outlives the stored test parameters.
  const SteelTerms* steel;
  double carbon_wt;
  std::int32_t t_high;  // K, the transformation or start temperature truncated
  const char* record;
  double ms;  // C, to within the printed precision
};

class FitRecordTest : public ::testing::TestWithParam<FitRecordCase> {};

TEST_P(FitRecordTest, IsOneConsoleRecordEndingWithTheFlag) {
  const FitRecordCase& c = GetParam();
  StringSink sink;
  RecordWriter console(sink);
  const double ms = ms_of(*c.steel, 413, c.t_high, kWtToMole * c.carbon_wt, console);
  EXPECT_EQ(sink.text, std::string(c.record) + "\n");
  // The expected values are whole degrees, so half a degree is as close as they can be checked.
  EXPECT_NEAR(ms, c.ms, 0.5);
}

// The records can be checked by hand: -2918 + 5.76 * 294 is about -1225 J/mol, the critical
// driving force for this carbon. The other two 0.4 C rows reach nearly the same value, with
// different lines, at 293 and 295 C.
INSTANTIATE_TEST_SUITE_P(
    RecordedRuns, FitRecordTest,
    ::testing::Values(
        FitRecordCase{"Isothermal400C", &k04C2Mn, 0.4, 673,
                      "   INTERCEPT= -0.2918D+04    SLOPE= 0.576D+01    CORRELATION=  0.9993    "
                      "     1",
                      294.0},
        FitRecordCase{"Isothermal380C", &k04C2Mn, 0.4, 653,
                      "   INTERCEPT= -0.2937D+04    SLOPE= 0.584D+01    CORRELATION=  0.9997    "
                      "     1",
                      293.0},
        FitRecordCase{"Cooling800CCrosses1000K", &k04C2Mn, 0.4, 1073,
                      "   INTERCEPT= -0.2409D+04    SLOPE= 0.402D+01    CORRELATION=  0.9767    "
                      "     1",
                      295.0},
        // 150 C is below Ms: the narrow window is widened to 413..513 K.
        FitRecordCase{"Isothermal150CNarrow", &k08C1Cr, 0.8, 423,
                      "   INTERCEPT= -0.2197D+04    SLOPE= 0.526D+01    CORRELATION=  1.0000    "
                      "     1",
                      160.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- analy

struct LineCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
  std::int32_t n;
  // The number of points dropped from the end, not from the start.
  std::int32_t m;
  double intercept;
  double slope;
  double correlation;
};

class AnalyTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(AnalyTest, FitsTheFirstNMinusMPoints) {
  const LineCase& c = GetParam();
  const LineFit fit = analy(c.n, c.m, c.x, c.y);
  // Exact comparison works because the data are small whole numbers, whose sums and products a
  // double holds without rounding.
  EXPECT_EQ(fit.intercept, c.intercept);
  EXPECT_EQ(fit.slope, c.slope);
  EXPECT_EQ(fit.correlation, c.correlation);
}

// In SkipsTheLastM, n - m = 3 leaves the points (1, 5), (2, 7) and (3, 9), which give the same
// line, 3 + 2x, as Rising. Falling shows that the correlation takes the sign of the slope.
INSTANTIATE_TEST_SUITE_P(
    Lines, AnalyTest,
    ::testing::Values(
        LineCase{"Rising", {1, 2, 3, 4, 5}, {5, 7, 9, 11, 13}, 5, 0, 3.0, 2.0, 1.0},
        LineCase{"Falling", {0, 1, 2, 3}, {10, 9, 8, 7}, 4, 0, 10.0, -1.0, -1.0},
        // The last two points lie far off the line and must not be used.
        LineCase{"SkipsTheLastM", {1, 2, 3, 4, 5}, {5, 7, 9, 500, -500}, 5, 2, 3.0, 2.0, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Analy, FitRecordShowsTheLineAndTheFlag) {
  const std::vector<double> x{1, 2, 3, 4, 5};
  const std::vector<double> y{5, 7, 9, 11, 13};
  StringSink sink;
  RecordWriter console(sink);
  // The exponent form puts the leading digit after the point, so the intercept 3 prints as
  // 0.3000D+01.
  write_fit_record(console, analy(5, 0, x, y));
  EXPECT_EQ(sink.text,
            "   INTERCEPT=  0.3000D+01    SLOPE= 0.200D+01    CORRELATION=  1.0000         1\n");
}

// ---------------------------------------------------------------- Ms from the fit

constexpr double kGcNoCarbon = -1086.9;  // J/mol

TEST(CriticalDrivingForce, IsCappedAtCarbon0594) {
  EXPECT_EQ(critical_driving_force(0.0), kGcNoCarbon);
  EXPECT_NEAR(critical_driving_force(0.0594), -1281.90238117, 1e-8);
  EXPECT_EQ(critical_driving_force(0.08), critical_driving_force(0.0594));
  // A value just under the limit must still differ, which shows that the cap does not set in
  // earlier.
  EXPECT_NE(critical_driving_force(0.0593), critical_driving_force(0.0594));
}

TEST(Mstart, CapsTheCarbonOfTheCriticalForceButNotOfTheLadder) {
  // The ladder sees 0.08, the critical driving force 0.0594.
  const double ms = ms_of(k04C2Mn, 413, 773, 0.08);
  // ms_over hands 0.08 to both fto1 and ms_from_fit, so the cap has to be applied on the way to
  // the critical force and not by the caller.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ms),
            std::bit_cast<std::uint64_t>(ms_over(k04C2Mn, every(413, 18, 773), 0.08, 1000.0)));
  // If the ladder's carbon were capped as well, these two calls would give the same Ms.
  EXPECT_NE(ms, ms_of(k04C2Mn, 413, 773, 0.0594));
}

struct MsCase {
  const char* name;
  // The rows give only intercept and slope; the correlation plays no part in reading Ms.
  LineFit fit;
  double x_carbon;
  double ms;
};

class MsFromFitTest : public ::testing::TestWithParam<MsCase> {};

TEST_P(MsFromFitTest, MeetsTheCriticalDrivingForceOnTheLine) {
  const MsCase& c = GetParam();
  // Ms is (critical force - intercept) / slope. With slope 1, an intercept of -1086.9 + 272 gives
  // -272, which stays, while + 273 gives -273, which is replaced by the floor. A zero slope
  // divides to minus infinity, which is floored, or to plus infinity, which is kept.
  const double ms = ms_from_fit(c.fit, c.x_carbon);
  // A NaN can carry different sign and payload bits, so it is tested as a kind of value and not by
  // its bits.
  if (std::isnan(c.ms)) {
    EXPECT_TRUE(std::isnan(ms)) << ms;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ms), std::bit_cast<std::uint64_t>(c.ms)) << ms;
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The nearest float to -273.15 is a different number from the nearest double, and the bit
// comparison would tell them apart.
constexpr double kFloor = single(-273.15f);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fits, MsFromFitTest, ::testing::Values(
    //     name                  {intercept,          slope}  carbon  Ms
    MsCase{"NoCarbon",           {0.0,                -1.0},  0.0,    1086.9},
    MsCase{"ExactlyMinus273",    {kGcNoCarbon + 273.0, 1.0},  0.0,    kFloor},
    MsCase{"Minus272Stays",      {kGcNoCarbon + 272.0, 1.0},  0.0,    -272.0},
    MsCase{"BelowAbsoluteZero",  {0.0,                 1.0},  0.0,    kFloor},
    MsCase{"ZeroSlopeBelow",     {0.0,                 0.0},  0.0,    kFloor},
    MsCase{"ZeroSlopeAbove",     {-2000.0,             0.0},  0.0,    kInf},
    MsCase{"NotANumberPassesOn", {kNaN,                1.0},  0.0,    kNaN}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// In one window Ms falls with the carbon of the austenite, but not
// everywhere: where the carbon passes the one at which a rung's
// critical-temperature term of fto1 switches on (x = T / (28080 + T), here
// the top rung's 846 K), that rung's free energy jumps up and the fitted Ms
// with it. So no fit at a lower carbon bounds the Ms of a richer austenite,
// and the cooling table fits the Ms of every row it needs.
TEST(Mstart, MsCanRiseWithCarbonInAFixedWindow) {
  const CompositionTerms terms = composition_terms({0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0});
  const MsWindow window{686, 846};  // a cooling row at 493 C
  const double below = martensite_start(terms, window, 0.02924).ms_C;
  const double above = martensite_start(terms, window, 0.02926).ms_C;
  EXPECT_GT(above, below + 4.0);
  // Away from the switch it falls, by some 125 K per 0.01 of carbon.
  EXPECT_LT(martensite_start(terms, window, 0.02).ms_C,
            martensite_start(terms, window, 0.01).ms_C - 100.0);
}

}  // namespace
}  // namespace ferrokin
