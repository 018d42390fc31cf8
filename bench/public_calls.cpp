// The public calls against the internal routines they stand on: the same
// work through either, so the public interface costs nothing on top.
#include <benchmark/benchmark.h>

#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/thermo.hpp>

#include "shared/dialogue_ms_window.hpp"
#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/cool2.hpp"
#include "transform/mstart.hpp"
#include "transform/newf.hpp"

namespace {

using namespace ferrokin;

const AlloyComposition kSteel{0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};  // 0.4 C 2 Mn, wt%
constexpr double kT = 673.0;                                       // K, 400 C
constexpr double kGrainSize = 50.0;                                // micrometres

void BM_Internal_Pelm(benchmark::State& state) {
  SoluteState workspace;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pelm(workspace, kSteel, kT));
  }
}
BENCHMARK(BM_Internal_Pelm);

void BM_Public_ThermoAt(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(thermo_at(kSteel, kT));
  }
}
BENCHMARK(BM_Public_ThermoAt);

void BM_Internal_Mstart(benchmark::State& state) {
  const ThermoResult thermo = thermo_at(kSteel, kT);
  const double x = carbon_mole_fraction(kSteel.carbon);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        mstart(thermo.dt_nm, thermo.dt_mag, thermo.omega_gamma, thermo.omega_alpha, 413, 673, x));
  }
}
BENCHMARK(BM_Internal_Mstart);

void BM_Public_MartensiteStart(benchmark::State& state) {
  const ThermoResult thermo = thermo_at(kSteel, kT);
  const double x = carbon_mole_fraction(kSteel.carbon);
  for (auto _ : state) {
    benchmark::DoNotOptimize(martensite_start(thermo, dialogue_ms_window(kT), x));
  }
}
BENCHMARK(BM_Public_MartensiteStart);

// The Ms of a steel as the diagrams found it before: a whole evaluation at
// 773 K for the composition terms, then the Ms search; steel_ms takes the
// terms from the solute conversion alone.
void BM_Internal_SteelMsThroughPelm(benchmark::State& state) {
  SoluteState workspace;
  for (auto _ : state) {
    const ThermoResult thermo = pelm(workspace, kSteel, 773.0);
    benchmark::DoNotOptimize(mstart(thermo.dt_nm, thermo.dt_mag, thermo.omega_gamma,
                                    thermo.omega_alpha, 413, 773,
                                    carbon_mole_fraction(kSteel.carbon)));
  }
}
BENCHMARK(BM_Internal_SteelMsThroughPelm);

void BM_Public_SteelMs(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(steel_ms(kSteel));
  }
}
BENCHMARK(BM_Public_SteelMs);

void BM_Internal_Newf(benchmark::State& state) {
  const ThermoResult thermo = thermo_at(kSteel, kT);
  const double vmax = bainite_limit(kT, thermo.xto, thermo.xbar);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        newf(kT, thermo.dg_max, 0.5, vmax, kGrainSize, kModelConstants, thermo.xbar));
  }
}
BENCHMARK(BM_Internal_Newf);

void BM_Public_IsothermalTime(benchmark::State& state) {
  const ThermoResult thermo = thermo_at(kSteel, kT);
  const double vmax = bainite_limit(kT, thermo.xto, thermo.xbar);
  for (auto _ : state) {
    benchmark::DoNotOptimize(isothermal_time(kT, thermo, vmax, 0.5, kGrainSize));
  }
}
BENCHMARK(BM_Public_IsothermalTime);

// Heat treatment 4's 50-row schedule, 800 to 200 C over 1000 s: 981 points.
CoolingPath DenseSchedule() {
  std::vector<ScheduleRow> rows;
  for (int i = 0; i < 50; ++i) {
    rows.push_back({1000.0 * i / 49.0, 800.0 - 600.0 * i / 49.0});
  }
  return schedule_path(rows, 20);
}

void BM_Internal_Cool2(benchmark::State& state) {
  const CoolingPath path = DenseSchedule();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cool2(kSteel, kGrainSize, kModelConstants, 1.0, path));
  }
}
BENCHMARK(BM_Internal_Cool2)->Unit(benchmark::kMillisecond);

void BM_Public_Cool(benchmark::State& state) {
  const CoolingPath path = DenseSchedule();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cool(kSteel, kGrainSize, 1.0, path));
  }
}
BENCHMARK(BM_Public_Cool)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
