// Cost of one thermodynamic evaluation at one temperature, which continuous
// cooling repeats at every step, and the passes its nucleus search needs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "thermo/energy.hpp"
#include "thermo/omega.hpp"
#include "thermo/para_equilibrium.hpp"
#include "thermo/pelm.hpp"

namespace {

using ferrokin::AlloyComposition;

const AlloyComposition kSteels[] = {
    {0.4, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},     // plain carbon
    {0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0},     // carbon-manganese
    {0.2, 0.0, 1.5, 0.0, 0.5, 1.0, 0.1},     // Mn-Cr-Mo-V
    {0.0001, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},  // leanest austenite the dialogue accepts
};

// Passes of the nucleus search that pelm makes for this steel at t (K), with
// the inputs it forms.
std::int32_t gmaax_passes(const AlloyComposition& alloy, double t) {
  constexpr double r = 8.31432;
  ferrokin::SoluteState state;
  const ferrokin::OmegaResult s = ferrokin::omega(state, alloy, 0);
  const bool low = t <= 1000.0;
  const double dg_fe = ferrokin::energy(t, s.dt_nm, s.dt_mag);
  const double delta_gamma = 1.0 - std::exp(-(s.omega_gamma / (r * t)));
  const double carbon_term_gamma = ferrokin::cg(s.xbar, t, s.omega_gamma, r);
  const double iron_term_gamma = ferrokin::afeg(s.xbar, delta_gamma);
  return ferrokin::gmaax(carbon_term_gamma, 48570.0, dg_fe, r, t, iron_term_gamma,
                         low ? 111918.0 : 105525.0, low ? 51.44 : 45.34521)
      .passes;
}

void BM_Pelm(benchmark::State& state) {
  const AlloyComposition& alloy = kSteels[state.range(0)];
  const double t = static_cast<double>(state.range(1));
  ferrokin::SoluteState workspace;
  for (auto _ : state) {
    ferrokin::ThermoResult r = ferrokin::pelm(workspace, alloy, t);
    benchmark::DoNotOptimize(r);
  }
  state.counters["gmaax_passes"] = gmaax_passes(alloy, t);
}

BENCHMARK(BM_Pelm)
    ->ArgNames({"steel", "T"})
    ->ArgsProduct({{0, 1, 2}, {500, 773, 1000}})
    ->Args({3, 400});

}  // namespace

BENCHMARK_MAIN();
