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

#include <ferrokin/cooling.hpp>
#include <ferrokin/critical_temperatures.hpp>
#include <ferrokin/martensite.hpp>
#include <ferrokin/martensite_start.hpp>
#include <ferrokin/product_point.hpp>
#include <ferrokin/thermo.hpp>

extern "C" double c_interface_hold(int steps, double seconds);
extern "C" double c_interface_products(double seconds);

namespace ferrokin {
namespace {

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

ferrokin_steel CSteel(const Steel& s) {
  const AlloyComposition& c = s.composition;
  return {c.carbon,     c.silicon,  c.manganese, c.nickel,
          c.molybdenum, c.chromium, c.vanadium,  s.grain_size};
}

TEST(CInterface, AStepGivesTheBitsOfTheCppStep) {
  std::mt19937_64 random(4);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 200; ++k) {
    const Steel steel{{0.1 + 0.8 * unit(random), 2.0 * unit(random), 3.0 * unit(random), 0.0,
                       0.3 * unit(random), unit(random)},
                      10.0 + 100.0 * unit(random)};
    const ferrokin_steel c_steel = CSteel(steel);
    MaterialPoint cpp{0.2 * unit(random), unit(random)};
    ferrokin_point c_point{cpp.fraction, cpp.u};
    const double temperature = 573.0 + 250.0 * unit(random);
    const double duration = std::pow(10.0, 4.0 * unit(random) - 2.0);
    const bool exact = k % 2 == 1;
    const StepResult result = advance(cpp, steel.composition, steel.grain_size, temperature,
                                      duration, exact ? Search::exact : Search::converged);
    ferrokin_step c_result;
    ASSERT_EQ(
        ferrokin_advance(&c_point, &c_steel, temperature, duration,
                         exact ? FERROKIN_SEARCH_EXACT : FERROKIN_SEARCH_CONVERGED, &c_result),
        FERROKIN_OK)
        << ferrokin_last_error();
    EXPECT_TRUE(SameBits(c_point.fraction, cpp.fraction)) << k;
    EXPECT_TRUE(SameBits(c_point.u, cpp.u)) << k;
    EXPECT_TRUE(SameBits(c_result.vmax, result.vmax)) << k;
    EXPECT_EQ(c_result.bainite_possible, result.bainite_possible ? 1 : 0);
    EXPECT_EQ(c_result.maximum_reached, result.maximum_reached ? 1 : 0);

    ferrokin_thermo c_thermo;
    ASSERT_EQ(ferrokin_thermo_at(&c_steel, temperature, &c_thermo), FERROKIN_OK);
    const ThermoResult thermo = thermo_at(steel.composition, temperature);
    EXPECT_TRUE(SameBits(c_thermo.xto400, thermo.xto400) &&
                SameBits(c_thermo.dg_max, thermo.dg_max));
    double ms = 0.0;
    ASSERT_EQ(ferrokin_ms(&c_steel, &ms), FERROKIN_OK);
    EXPECT_TRUE(SameBits(ms, steel_ms(steel.composition).ms));
    const double celsius = temperature - 273.0;
    ASSERT_EQ(ferrokin_residual_ms(&c_steel, &c_point, celsius, &ms), FERROKIN_OK);
    EXPECT_TRUE(SameBits(ms, residual_ms(composition_terms(steel.composition), 1.0, cpp.fraction,
                                         273.0 + celsius, cooling_ms_window(celsius))));
    ferrokin_martensite m;
    ASSERT_EQ(ferrokin_martensite_estimates(ms, 20.0, 1.0 - c_point.fraction, &m), FERROKIN_OK);
    const MartensiteEstimates e = estimate_martensite(ms, 20.0, 1.0 - cpp.fraction);
    EXPECT_TRUE(SameBits(m.martensite, e.exponential.martensite) &&
                SameBits(m.retained_iteration, e.iteration.retained));
  }
}

TEST(CInterface, FailuresAreCodesWithTheThreadsOwnMessage) {
  const double contents[7] = {0.4, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0};
  ferrokin_steel steel{};
  EXPECT_EQ(ferrokin_steel_create(contents, 50.0, &steel), FERROKIN_OUT_OF_RANGE);
  EXPECT_STREQ(ferrokin_last_error(), "ferrokin_steel_create: Mn 4 wt% lies outside 0 to 3.5 wt%");
  EXPECT_EQ(steel.manganese, 0.0);  // outputs untouched on failure

  std::string other_thread;
  std::thread([&] {
    ferrokin_point point{0.0, 0.0};
    const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
    EXPECT_EQ(ferrokin_advance(&point, &good, 673.0, -1.0, FERROKIN_SEARCH_CONVERGED, nullptr),
              FERROKIN_INVALID_ARGUMENT);
    other_thread = ferrokin_last_error();
  }).join();
  EXPECT_EQ(other_thread, "ferrokin_advance: a step must last a finite time of 0 s or more");
  EXPECT_STREQ(ferrokin_last_error(), "ferrokin_steel_create: Mn 4 wt% lies outside 0 to 3.5 wt%");

  const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
  ferrokin_point point{0.0, 0.0};
  EXPECT_EQ(ferrokin_advance(&point, &good, 673.0, 1.0, 7, nullptr), FERROKIN_INVALID_ARGUMENT);
  EXPECT_EQ(ferrokin_advance(&point, nullptr, 673.0, 1.0, 0, nullptr), FERROKIN_INVALID_ARGUMENT);
  EXPECT_STREQ(ferrokin_last_error(), "ferrokin_advance: the steel is a null pointer");
  EXPECT_EQ(ferrokin_advance(&point, &good, 2000.0, 1.0, 0, nullptr), FERROKIN_OUT_OF_RANGE);
  EXPECT_STREQ(ferrokin_last_error(),
               "ferrokin_advance: the temperature 2000 K lies outside 73 to 1773 K");
  EXPECT_EQ(ferrokin_thermo_at(&good, 673.0, nullptr), FERROKIN_INVALID_ARGUMENT);
}

TEST(CInterface, TheProductsOfAPointAreTheCppOnesToTheBit) {
  std::mt19937_64 random(26);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 12; ++k) {
    const Steel steel{{0.1 + 0.5 * unit(random), 0.5 * unit(random), 0.3 + 1.5 * unit(random),
                       1.5 * unit(random), 0.3 * unit(random), unit(random)},
                      10.0 + 90.0 * unit(random)};
    const ferrokin_steel c_steel = CSteel(steel);
    const int ae3 = k % 3;  // every form, the model's own included
    const Ae3Form form = ae3 == FERROKIN_AE3_ANDREWS_EXTENDED ? Ae3Form::andrews_extended
                         : ae3 == FERROKIN_AE3_ANDREWS_SHORT  ? Ae3Form::andrews_short
                                                              : Ae3Form::paraequilibrium;
    const ProductModel model(steel, form);
    ProductPoint cpp;
    ferrokin_products c{};
    c.size = sizeof c;
    c.ae3 = ae3;
    const double seconds = std::pow(10.0, 5.0 * unit(random));
    for (int i = 0; i <= 100; ++i) {
      const double temperature = 273.0 + 900.0 - 8.8 * i;
      const double duration = i == 0 ? 0.0 : seconds / 100.0;
      advance_products(model, cpp, temperature, duration);
      ASSERT_EQ(
          ferrokin_products_advance(&c, &c_steel, temperature, duration, FERROKIN_SEARCH_CONVERGED),
          FERROKIN_OK)
          << ferrokin_last_error();
      ASSERT_TRUE(SameBits(c.ferrite, cpp.ferrite) && SameBits(c.pearlite, cpp.pearlite) &&
                  SameBits(c.bainite, cpp.bainite) && SameBits(c.martensite, cpp.martensite) &&
                  SameBits(c.austenite, cpp.austenite()) &&
                  SameBits(c.austenite_carbon_wt, cpp.austenite_carbon_wt) &&
                  SameBits(c.ms_c, cpp.ms_C))
          << k << " " << i;
      EXPECT_EQ(c.flags, static_cast<int>(cpp.flags));
      EXPECT_EQ(c.status, static_cast<int>(cpp.status));
    }
    ferrokin_hardness h;
    ASSERT_EQ(ferrokin_products_hardness(&c_steel, &c, &h), FERROKIN_OK);
    const Hardness expected = final_hardness(model, cpp);
    EXPECT_EQ(h.status, static_cast<int>(expected.status));
    EXPECT_EQ(h.flags, static_cast<int>(expected.flags));
    EXPECT_TRUE(SameBits(h.hv, expected.hv) && SameBits(h.vr_c_per_h, expected.vr_C_per_h));
    EXPECT_TRUE(SameBits(h.hrc, expected.hrc) || (std::isnan(h.hrc) && std::isnan(expected.hrc)));

    ferrokin_critical critical;
    ASSERT_EQ(ferrokin_critical_temperatures(&c_steel, ae3, &critical), FERROKIN_OK);
    EXPECT_TRUE(SameBits(critical.ae1_c, model.critical().ae1_C) &&
                SameBits(critical.ae3_c, model.critical().ae3_C));
    EXPECT_EQ(critical.ferrite_possible, model.critical().ferrite_possible ? 1 : 0);
  }
}

TEST(CInterface, TheProductsRefuseAPointTheyDidNotMake) {
  const ferrokin_steel good{0.4, 0, 2, 0, 0, 0, 0, 50};
  ferrokin_products point{};
  EXPECT_EQ(ferrokin_products_advance(&point, &good, 1173.0, 0.0, FERROKIN_SEARCH_CONVERGED),
            FERROKIN_INVALID_ARGUMENT);
  EXPECT_EQ(std::string(ferrokin_last_error()),
            "ferrokin_products_advance: the point's size is 0, not " +
                std::to_string(sizeof(ferrokin_products)) +
                " (set it to sizeof(ferrokin_products) before the first step)");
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
  EXPECT_EQ(point.ferrite + point.pearlite + point.bainite + point.martensite, 0.0);
  ferrokin_hardness h;
  EXPECT_EQ(ferrokin_products_hardness(&good, &point, nullptr), FERROKIN_INVALID_ARGUMENT);
  ASSERT_EQ(ferrokin_products_hardness(&good, &point, &h), FERROKIN_OK);
  EXPECT_EQ(h.status, FERROKIN_HARDNESS_NO_COOLING_RATE);
  EXPECT_TRUE(std::isnan(h.hrc));
  ferrokin_critical critical;
  EXPECT_EQ(ferrokin_critical_temperatures(&good, 3, &critical), FERROKIN_INVALID_ARGUMENT);
}

TEST(CInterface, CompilesAndLinksAsC) {
  MaterialPoint point;
  const AlloyComposition steel{0.4, 0.0, 2.0};
  for (int i = 0; i < 3; ++i) {
    advance(point, steel, 50.0, 673.0, 10.0, Search::converged);
  }
  EXPECT_TRUE(SameBits(c_interface_hold(3, 10.0), point.fraction));
  EXPECT_GT(c_interface_products(1.0), 0.9);  // a water quench
  EXPECT_STREQ(ferrokin_version(), "4.0");
}

}  // namespace
}  // namespace ferrokin
