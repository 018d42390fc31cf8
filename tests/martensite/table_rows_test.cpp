// The rows of a diagram's cooling table that get no Ms fit of their own: the
// bound from the fits' free energies at two carbons on either side must hold
// the Ms the fit itself gives, and the property it rests on must hold.

#include "martensite/table_rows.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/thermo.hpp>

#include "thermo/fto1.hpp"
#include "transform/mstart.hpp"

namespace ferrokin {
namespace {

// Steels spread over the composition limits by a fixed sequence (carbon up to
// 1.4 %, every other solute over its whole range).
std::vector<CompositionTerms> SpreadSteels(std::size_t n) {
  std::mt19937_64 draw(20270102);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::vector<CompositionTerms> terms;
  for (std::size_t i = 0; i < n; ++i) {
    AlloyComposition c;
    for (std::size_t e = 0; e < kCompositionLimits.size(); ++e) {
      const CompositionLimit& limit = kCompositionLimits[e];
      const double top = e == 0 ? 0.7 * limit.upper : limit.upper;
      c.*limit.field = limit.lower + (top - limit.lower) * share(draw);
    }
    terms.push_back(composition_terms(c));
  }
  return terms;
}

// The bound takes each rung's free energy at the row's carbon to lie between
// those at a lower and a higher carbon: fto1 does not fall as the carbon
// rises, at every temperature of the ladders (413 to 873 K) and every carbon
// from the steel's own up to 0.0594. (A sweep of 2,000 such steels in steps
// of 1e-5 of carbon and 4 K found no fall at all, not even by rounding.)
TEST(TableRows, Fto1DoesNotFallAsTheCarbonRises) {
  for (const CompositionTerms& steel : SpreadSteels(40)) {
    for (std::int64_t kelvin = 413; kelvin <= 873; kelvin += 20) {
      double before = -HUGE_VAL;
      for (double x = steel.xbar; x <= 0.0594; x += 1e-4) {
        const double dg = rung_fto1(steel.dt_nm, steel.dt_mag, steel.omega_gamma, steel.omega_alpha,
                                    kelvin, x, carbon_logs(x), nullptr);
        ASSERT_GE(dg, before) << "at " << kelvin << " K, carbon " << x << ", xbar " << steel.xbar;
        before = dg;
      }
    }
  }
}

// Wherever the bound says an Ms lies below the row and above -273 C, the fit
// of the row's own carbon says so too; and the bound says it for most rows
// of an ordinary steel.
TEST(TableRows, TheBoundHoldsTheFitsOwnMs) {
  std::int32_t shown = 0;
  std::int32_t tried = 0;
  for (const CompositionTerms& steel : SpreadSteels(30)) {
    for (const MsWindow window :
         {MsWindow{413, 773}, MsWindow{413, 513}, MsWindow{520, 680}, MsWindow{686, 846}}) {
      for (double below = steel.xbar; below + 0.004 <= 0.0594; below += 0.004) {
        const double above = below + 0.004;
        const LadderValues low = ladder_values(steel.dt_nm, steel.dt_mag, steel.omega_gamma,
                                               steel.omega_alpha, window.low, window.high, below);
        const LadderValues high = ladder_values(steel.dt_nm, steel.dt_mag, steel.omega_gamma,
                                                steel.omega_alpha, window.low, window.high, above);
        for (const double share : {0.0, 0.13, 0.5, 0.87, 1.0}) {
          const double x = below + share * (above - below);
          const double ms = martensite_start(steel, window, x).ms_C;
          for (const double row : {ms - 1.0, ms + 0.005, ms + 0.5, ms + 20.0, 500.0}) {
            ++tried;
            if (ms_shown_between(low, high, x, row)) {
              ++shown;
              ASSERT_LE(ms, row) << "window " << window.low << ", carbon " << x;
              ASSERT_GT(ms, kAbsoluteZeroCelsius) << "window " << window.low << ", carbon " << x;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(shown, tried / 10);
}

TEST(TableRows, NoBoundFromPointsOutOfOrder) {
  const CompositionTerms steel = composition_terms({0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0});
  const LadderValues low = ladder_values(steel.dt_nm, steel.dt_mag, steel.omega_gamma,
                                         steel.omega_alpha, 686, 846, 0.022);
  const LadderValues high = ladder_values(steel.dt_nm, steel.dt_mag, steel.omega_gamma,
                                          steel.omega_alpha, 686, 846, 0.026);
  EXPECT_TRUE(ms_shown_between(low, high, 0.024, 493.0));
  EXPECT_FALSE(ms_shown_between(high, low, 0.024, 493.0));  // the carbons the wrong way round
  LadderValues broken = high;
  broken.dg[3] = NAN;
  EXPECT_FALSE(ms_shown_between(low, broken, 0.024, 493.0));
  // A row below the Ms: no bound says otherwise.
  EXPECT_FALSE(ms_shown_between(low, high, 0.024, 20.0));
}

}  // namespace
}  // namespace ferrokin
