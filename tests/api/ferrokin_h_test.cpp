// The C interface against the C++ one: the same bits, and failures as codes
// with the calling thread's message.
#include <ferrokin/ferrokin.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/martensite.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/products/critical_temperatures.hpp>
#include <ferrokin/model/products/product_point.hpp>
#include <ferrokin/model/thermo.hpp>

// Each model call goes through both the C++ functions and the C functions on the same inputs, and
// the doubles that come back are compared bit by bit, so a last-digit rounding difference fails.
// Points are changed in place by every step, so a C point and a C++ point are carried side by side
// and must begin equal. Other tests take the error route: a call returns a code, and the text is
// then read from ferrokin_last_error on the same thread. The two functions declared here are
// called by the last test.
extern "C" double c_interface_hold(int steps, double seconds);
extern "C" double c_interface_products(double seconds);

namespace ferrokin {
namespace {

// Comparing the 64-bit patterns is stricter than ==: 0.0 and -0.0 differ, while two NaNs of the
// same pattern count as equal.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The initialiser is positional and every member is a double, so a swapped pair would still
// compile. Molybdenum comes before chromium, and the grain size is last.
ferrokin_steel CSteel(const Steel& s) {
  const AlloyComposition& c = s.composition;
  return {c.carbon,     c.silicon,  c.manganese, c.nickel,
          c.molybdenum, c.chromium, c.vanadium,  s.grain_size};
}

TEST(CInterface, AStepGivesTheBitsOfTheCppStep) {
  // The fixed seed makes a run repeatable with one standard library; the distribution's values may
  // differ between libraries.
  std::mt19937_64 random(4);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 200; ++k) {
    // Draws inside braces are evaluated left to right, so the order of the contents is fixed.
    // Carbon runs from 0.1 to 0.9 and manganese from 0 to 3 wt%, inside the limits the C interface
    // enforces.
    const Steel steel{{0.1 + 0.8 * unit(random), 2.0 * unit(random), 3.0 * unit(random), 0.0,
                       0.3 * unit(random), unit(random)},
                      10.0 + 100.0 * unit(random)};
    const ferrokin_steel c_steel = CSteel(steel);
    // The start is a partly transformed point, not an empty one. The C copy must be taken before
    // the C++ step, which overwrites cpp.
    MaterialPoint cpp{0.2 * unit(random), unit(random)};
    ferrokin_point c_point{cpp.fraction, cpp.u};
    const double temperature = 573.0 + 250.0 * unit(random);
    // The exponent runs from -2 to 2, so durations spread evenly over the decades from 0.01 to 100
    // s; a draw of 0.5 gives 1 s.
    const double duration = std::pow(10.0, 4.0 * unit(random) - 2.0);
    // Odd rounds use the exact search and even rounds the converged one, 100 of each.
    const bool exact = k % 2 == 1;
    const StepResult result = advance(cpp, steel.composition, steel.grain_size, temperature,
                                      duration, exact ? Search::exact : Search::converged);
    // It starts without values, so the call below is an ASSERT: on failure the test ends before
    // any member is read.
    ferrokin_step c_result;
    ASSERT_EQ(
        ferrokin_advance(&c_point, &c_steel, temperature, duration,
                         exact ? FERROKIN_SEARCH_EXACT : FERROKIN_SEARCH_CONVERGED, &c_result),
        FERROKIN_OK)
        << ferrokin_last_error();
    EXPECT_TRUE(SameBits(c_point.fraction, cpp.fraction)) << k;
    EXPECT_TRUE(SameBits(c_point.u, cpp.u)) << k;
    EXPECT_TRUE(SameBits(c_result.vmax, result.vmax)) << k;
    // The C side carries truth values as the integers 1 and 0.
    EXPECT_EQ(c_result.bainite_possible, result.bainite_possible ? 1 : 0);
    EXPECT_EQ(c_result.maximum_reached, result.maximum_reached ? 1 : 0);

    ferrokin_thermo c_thermo;
    ASSERT_EQ(ferrokin_thermo_at(&c_steel, temperature, &c_thermo), FERROKIN_OK);
    const ThermoResult thermo = thermo_at(steel.composition, temperature);
    EXPECT_TRUE(SameBits(c_thermo.xto400, thermo.xto400) &&
                SameBits(c_thermo.dg_max, thermo.dg_max));
    double ms = 0.0;
    ASSERT_EQ(ferrokin_ms(&c_steel, &ms), FERROKIN_OK);
    EXPECT_TRUE(SameBits(ms, steel_ms(steel.composition).ms_C));
    // The C call takes Celsius while the C++ one takes kelvin. The C++ side below adds 273.0 back
    // to this same number, so both start from one Celsius value. Both points have already been
    // advanced, so the fraction used is the one after the step.
    const double celsius = temperature - 273.0;
    ASSERT_EQ(ferrokin_residual_ms(&c_steel, &c_point, celsius, &ms), FERROKIN_OK);
    EXPECT_TRUE(SameBits(ms, residual_ms(composition_terms(steel.composition), 1.0, cpp.fraction,
                                         273.0 + celsius, cooling_ms_window(celsius))
                                 .ms_C));
    ferrokin_martensite m;
    // Here ms holds the residual value just computed, no longer the Ms of the steel, and the
    // austenite passed is what the step's bainite leaves.
    ASSERT_EQ(ferrokin_martensite_estimates(ms, 20.0, 1.0 - c_point.fraction, &m), FERROKIN_OK);
    const MartensiteEstimates e = estimate_martensite(ms, 20.0, 1.0 - cpp.fraction);
    EXPECT_TRUE(SameBits(m.martensite, e.exponential.martensite) &&
                SameBits(m.retained_iteration, e.iteration.retained));
  }
}

TEST(CInterface, FailuresAreCodesWithTheThreadsOwnMessage) {
  const double contents[7] = {0.4, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0};
  // The zeros let the test see that a refused call wrote nothing: manganese must still be 0, not
  // 4.
  ferrokin_steel steel{};
  EXPECT_EQ(ferrokin_steel_create(contents, 50.0, &steel), FERROKIN_OUT_OF_RANGE);
  EXPECT_STREQ(ferrokin_last_error(), "ferrokin_steel_create: Mn 4 wt% lies outside 0 to 3.5 wt%");
  EXPECT_EQ(steel.manganese, 0.0);  // outputs untouched on failure

  std::string other_thread;
  // The second thread fails in another way while this thread's message stands. Joining before the
  // checks orders the write to other_thread before its read.
  std::thread([&] {
    ferrokin_point point{0.0, 0.0};
    const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
    EXPECT_EQ(ferrokin_advance(&point, &good, 673.0, -1.0, FERROKIN_SEARCH_CONVERGED, nullptr),
              FERROKIN_INVALID_ARGUMENT);
    // The text is copied into a string while the thread still runs, so nothing depends on its
    // message outliving it.
    other_thread = ferrokin_last_error();
  }).join();
  EXPECT_EQ(other_thread, "ferrokin_advance: a step must last a finite time of 0 s or more");
  EXPECT_STREQ(ferrokin_last_error(), "ferrokin_steel_create: Mn 4 wt% lies outside 0 to 3.5 wt%");

  const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
  ferrokin_point point{0.0, 0.0};
  // Search 7 is neither of the two searches, so it is refused although the steel, temperature and
  // duration are acceptable.
  EXPECT_EQ(ferrokin_advance(&point, &good, 673.0, 1.0, 7, nullptr), FERROKIN_INVALID_ARGUMENT);
  EXPECT_EQ(ferrokin_advance(&point, nullptr, 673.0, 1.0, 0, nullptr), FERROKIN_INVALID_ARGUMENT);
  EXPECT_STREQ(ferrokin_last_error(), "ferrokin_advance: the steel is a null pointer");
  EXPECT_EQ(ferrokin_advance(&point, &good, 2000.0, 1.0, 0, nullptr), FERROKIN_OUT_OF_RANGE);
  EXPECT_STREQ(ferrokin_last_error(),
               "ferrokin_advance: the temperature 2000 K lies outside 73 to 1773 K");
  // The output is required here, whereas ferrokin_advance takes a null step result and still
  // succeeds, as the call at 1773 K in the next test shows.
  EXPECT_EQ(ferrokin_thermo_at(&good, 673.0, nullptr), FERROKIN_INVALID_ARGUMENT);
}

// Every state handed in is checked: not-a-number and impossible fractions are
// refused, the whole temperature range up to 1500 C is taken.
TEST(CInterface, EveryStateHandedInIsChecked) {
  const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
  const double nan = std::nan("");
  // Each row is one bad point with the code and message tail that both calls below must give. A
  // NaN fraction counts as out of range, while u is only held to being finite, so its NaN is an
  // invalid argument.
  const struct {
    ferrokin_point point;
    int code;
    const char* message;
  } points[] = {
      {{nan, 0.0}, FERROKIN_OUT_OF_RANGE, "the point's fraction nan lies outside 0 to 1"},
      {{1.5, 0.0}, FERROKIN_OUT_OF_RANGE, "the point's fraction 1.5 lies outside 0 to 1"},
      {{-0.1, 0.0}, FERROKIN_OUT_OF_RANGE, "the point's fraction -0.1 lies outside 0 to 1"},
      {{0.2, nan}, FERROKIN_INVALID_ARGUMENT, "the point's u nan is not finite"},
  };
  for (const auto& c : points) {
    // ferrokin_advance works on the point in place, so each row is copied out of the constant
    // table.
    ferrokin_point point = c.point;
    double ms = 0.0;
    EXPECT_EQ(ferrokin_advance(&point, &good, 673.0, 1.0, FERROKIN_SEARCH_CONVERGED, nullptr),
              c.code);
    // Building a std::string makes this compare the text and not two pointers. Only the prefix
    // differs between the calls.
    EXPECT_EQ(ferrokin_last_error(), std::string("ferrokin_advance: ") + c.message);
    EXPECT_EQ(ferrokin_residual_ms(&good, &point, 400.0, &ms), c.code);
    EXPECT_EQ(ferrokin_last_error(), std::string("ferrokin_residual_ms: ") + c.message);
    EXPECT_EQ(ms, 0.0);
  }
  // Starting from zeros lets the last check of this group show that three refused calls left the
  // martensite alone.
  ferrokin_martensite m{};
  EXPECT_EQ(ferrokin_martensite_estimates(nan, 20.0, 1.0, &m), FERROKIN_INVALID_ARGUMENT);
  EXPECT_STREQ(ferrokin_last_error(), "ferrokin_martensite_estimates: Ms nan is not finite");
  EXPECT_EQ(ferrokin_martensite_estimates(300.0, nan, 1.0, &m), FERROKIN_INVALID_ARGUMENT);
  EXPECT_EQ(ferrokin_martensite_estimates(300.0, 20.0, 1.5, &m), FERROKIN_OUT_OF_RANGE);
  EXPECT_STREQ(ferrokin_last_error(),
               "ferrokin_martensite_estimates: the austenite 1.5 lies outside 0 to 1");
  EXPECT_EQ(m.martensite, 0.0);

  // The top of the range, 1500 C (1773 K), is accepted by every call.
  ferrokin_thermo thermo{};
  ferrokin_point point{0.0, 0.0};
  double ms = 0.0;
  // (Its XTO there is no result: the T0 solve ends far from its balance.)
  EXPECT_EQ(ferrokin_thermo_at(&good, 1773.0, &thermo), FERROKIN_NO_RESULT);
  EXPECT_EQ(std::string(ferrokin_last_error()),
            "ferrokin_thermo_at: xto at 1773 K is no result (not_converged: its solve ends far "
            "from its balance)");
  EXPECT_EQ(ferrokin_advance(&point, &good, 1773.0, 1.0, FERROKIN_SEARCH_CONVERGED, nullptr),
            FERROKIN_OK)
      << ferrokin_last_error();
  EXPECT_EQ(ferrokin_residual_ms(&good, &point, 1500.0, &ms), FERROKIN_OK) << ferrokin_last_error();
  // This feeds on the ms filled by the call before it, so the two must stay in this order.
  EXPECT_EQ(ferrokin_martensite_estimates(ms, 1500.0, 1.0, &m), FERROKIN_OK);
  // 1500.5 C is 1773.5 K, half a degree past the upper limit of 1773 K.
  EXPECT_EQ(ferrokin_residual_ms(&good, &point, 1500.5, &ms), FERROKIN_OUT_OF_RANGE);
}

// Where the model gives no result, the call says so: the value is NaN, the
// others are filled, and the message names the value and the reason.
TEST(CInterface, NoResultIsACodeAndNotANumber) {
  const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
  ferrokin_thermo thermo{};
  // 123 K is -150 C, well below the -70 C named in the message.
  EXPECT_EQ(ferrokin_thermo_at(&good, 123.0, &thermo), FERROKIN_NO_RESULT);
  EXPECT_TRUE(std::isnan(thermo.xto) && std::isnan(thermo.xto400));
  EXPECT_GT(thermo.xbar, 0.0);
  EXPECT_EQ(std::string(ferrokin_last_error()),
            "ferrokin_thermo_at: xto at 123 K is no result (lost_in_rounding: the T0 solves are "
            "lost in rounding below -70 C)");
  // A step there forms nothing.
  ferrokin_point point{0.3, 0.5};
  // Starting the point at 0.3 makes "forms nothing" visible: the step succeeds even though xto has
  // no result at this temperature, and the fraction must come back exactly unchanged.
  ferrokin_step step{};
  EXPECT_EQ(ferrokin_advance(&point, &good, 123.0, 10.0, FERROKIN_SEARCH_CONVERGED, &step),
            FERROKIN_OK);
  EXPECT_EQ(point.fraction, 0.3);
  EXPECT_EQ(step.bainite_possible, 0);

  // 1.8 wt% carbon is within the accepted 0.0001 to 2 wt%, so the steel itself is not refused; it
  // is the calculation that ends without a value.
  const ferrokin_steel high_carbon{1.8, 0, 0, 0, 0, 0, 0, 50};
  double ms = 0.0;
  EXPECT_EQ(ferrokin_ms(&high_carbon, &ms), FERROKIN_NO_RESULT);
  // Unlike a refused argument, which leaves the output as it was, a missing result overwrites the
  // 0.0 with NaN.
  EXPECT_TRUE(std::isnan(ms));
  EXPECT_EQ(std::string(ferrokin_last_error()),
            "ferrokin_ms: Ms of the steel is no result (below_absolute_zero: the Ms fit reaches "
            "the critical driving force only below absolute zero)");
  // A fraction of 1 passes the range check, but it leaves no austenite whose Ms could be given.
  const ferrokin_point all_bainite{1.0, 0.5};
  EXPECT_EQ(ferrokin_residual_ms(&good, &all_bainite, 400.0, &ms), FERROKIN_NO_RESULT);
  EXPECT_TRUE(std::isnan(ms));
  // A later success replaces the NaN in the same variable.
  EXPECT_EQ(ferrokin_ms(&good, &ms), FERROKIN_OK);
  EXPECT_NEAR(ms, 298.4, 0.05);
}

TEST(CInterface, TheProductsOfAPointAreTheCppOnesToTheBit) {
  std::mt19937_64 random(26);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Twelve rounds give each of the three Ae3 forms four random steels.
  for (int k = 0; k < 12; ++k) {
    const Steel steel{{0.1 + 0.5 * unit(random), 0.5 * unit(random), 0.3 + 1.5 * unit(random),
                       1.5 * unit(random), 0.3 * unit(random), unit(random)},
                      10.0 + 90.0 * unit(random)};
    const ferrokin_steel c_steel = CSteel(steel);
    const int ae3 = k % 3;  // every form, the model's own included
    // The C integer is turned into the C++ enumerator by name, and the value matching neither
    // Andrews form falls through to paraequilibrium.
    const Ae3Form form = ae3 == FERROKIN_AE3_ANDREWS_EXTENDED ? Ae3Form::andrews_extended
                         : ae3 == FERROKIN_AE3_ANDREWS_SHORT  ? Ae3Form::andrews_short
                                                              : Ae3Form::paraequilibrium;
    const ProductModel model(steel, form);
    ProductPoint cpp;
    ferrokin_products c{};
    // The size has to be set before the first step, or the call refuses the point. The Ae3 form
    // also travels inside the C point, whereas in C++ it belongs to the model.
    c.size = sizeof c;
    c.ae3 = ae3;
    // Total cooling times run from 1 to 100000 s, again evenly over the decades.
    const double seconds = std::pow(10.0, 5.0 * unit(random));
    // The loop makes 101 calls: the first places the point at 1173 K with no duration, then 100
    // equal steps share the total time. At i = 100 the temperature is 1173 - 880 = 293 K.
    for (int i = 0; i <= 100; ++i) {
      const double temperature = 273.0 + 900.0 - 8.8 * i;
      const double duration = i == 0 ? 0.0 : seconds / 100.0;
      advance_products(model, cpp, temperature, duration);
      ASSERT_EQ(
          ferrokin_products_advance(&c, &c_steel, temperature, duration, FERROKIN_SEARCH_CONVERGED),
          FERROKIN_OK)
          << ferrokin_last_error();
      // Comparing after every step, and stopping at the first difference, pins down where the two
      // part; later steps build on this state and would only repeat the mismatch.
      ASSERT_TRUE(SameBits(c.ferrite, cpp.ferrite) && SameBits(c.pearlite, cpp.pearlite) &&
                  SameBits(c.bainite, cpp.bainite) && SameBits(c.martensite, cpp.martensite) &&
                  SameBits(c.austenite, cpp.austenite()) &&
                  SameBits(c.austenite_carbon_wt, cpp.austenite_carbon_wt) &&
                  SameBits(c.ms_C, cpp.ms_C))
          << k << " " << i;
      // The casts require the C constants and the C++ enumerators to keep the same numbers.
      EXPECT_EQ(c.flags, static_cast<int>(cpp.flags));
      EXPECT_EQ(c.status, static_cast<int>(cpp.status));
    }
    ferrokin_hardness h;
    ASSERT_EQ(ferrokin_products_hardness(&c_steel, &c, &h), FERROKIN_OK);
    const Hardness expected = final_hardness(model, cpp);
    EXPECT_EQ(h.status, static_cast<int>(expected.status));
    EXPECT_EQ(h.flags, static_cast<int>(expected.flags));
    EXPECT_TRUE(SameBits(h.hv, expected.hv) && SameBits(h.vr_C_per_h, expected.vr_C_per_h));
    // The Rockwell value may be NaN on both sides, and NaNs can have different bit patterns, so
    // two NaNs are accepted as equal.
    EXPECT_TRUE(SameBits(h.hrc, expected.hrc) || (std::isnan(h.hrc) && std::isnan(expected.hrc)));

    ferrokin_critical critical;
    // No point is involved here, so the Ae3 form is passed as its own argument.
    ASSERT_EQ(ferrokin_critical_temperatures(&c_steel, ae3, &critical), FERROKIN_OK);
    EXPECT_TRUE(SameBits(critical.ae1_C, model.critical().ae1_C) &&
                SameBits(critical.ae3_C, model.critical().ae3_C));
    EXPECT_EQ(critical.ferrite_possible, model.critical().ferrite_possible ? 1 : 0);
  }
}

TEST(CInterface, TheProductsRefuseAPointTheyDidNotMake) {
  const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
  // All members are zero, so the first refusal is about the size.
  ferrokin_products point{};
  EXPECT_EQ(ferrokin_products_advance(&point, &good, 1173.0, 0.0, FERROKIN_SEARCH_CONVERGED),
            FERROKIN_INVALID_ARGUMENT);
  EXPECT_EQ(std::string(ferrokin_last_error()),
            "ferrokin_products_advance: the point's size is 0, not " +
                std::to_string(sizeof(ferrokin_products)) +
                " (set it to sizeof(ferrokin_products) before the first step)");
  // From here one fault is mended at a time, so that each following refusal has a single cause:
  // first the form 7, then the negative duration, the 2000 K and the search 5.
  point.size = sizeof point;
  point.ae3 = 7;
  EXPECT_EQ(ferrokin_products_advance(&point, &good, 1173.0, 0.0, FERROKIN_SEARCH_CONVERGED),
            FERROKIN_INVALID_ARGUMENT);
  point.ae3 = FERROKIN_AE3_ANDREWS_EXTENDED;
  EXPECT_EQ(ferrokin_products_advance(&point, &good, 1173.0, -1.0, FERROKIN_SEARCH_CONVERGED),
            FERROKIN_INVALID_ARGUMENT);
  EXPECT_EQ(ferrokin_products_advance(&point, &good, 2000.0, 1.0, FERROKIN_SEARCH_CONVERGED),
            FERROKIN_OUT_OF_RANGE);
  EXPECT_EQ(ferrokin_products_advance(&point, &good, 1173.0, 1.0, 5), FERROKIN_INVALID_ARGUMENT);
  // Five refused calls must have added no product to the point.
  EXPECT_EQ(point.ferrite + point.pearlite + point.bainite + point.martensite, 0.0);
  ferrokin_hardness h;
  EXPECT_EQ(ferrokin_products_hardness(&good, &point, nullptr), FERROKIN_INVALID_ARGUMENT);
  // A point that was never stepped is still accepted. The call succeeds and the lack of a cooling
  // rate is reported in the status, with NaN for hrc, so callers must look at both.
  ASSERT_EQ(ferrokin_products_hardness(&good, &point, &h), FERROKIN_OK);
  EXPECT_EQ(h.status, FERROKIN_HARDNESS_NO_COOLING_RATE);
  EXPECT_TRUE(std::isnan(h.hrc));
  ferrokin_critical critical;
  // The accepted forms are 0, 1 and 2, so 3 is the first value beyond them.
  EXPECT_EQ(ferrokin_critical_temperatures(&good, 3, &critical), FERROKIN_INVALID_ARGUMENT);
}

TEST(CInterface, CompilesAndLinksAsC) {
  MaterialPoint point;
  const AlloyComposition steel{0.4, 0.0, 2.0};
  // The hold is followed as three separate 10 s steps, each continuing from the last, to match the
  // 3 and 10.0 handed to the C function; equal bits need the same division into steps.
  for (int i = 0; i < 3; ++i) {
    advance(point, steel, 50.0, 673.0, 10.0, Search::converged);
  }
  EXPECT_TRUE(SameBits(c_interface_hold(3, 10.0), point.fraction));
  EXPECT_GT(c_interface_products(1.0), 0.9);  // a water quench
  EXPECT_STREQ(ferrokin_version(), "5.0");
}

}  // namespace
}  // namespace ferrokin
