// Cost of the isothermal kinetics, whole and split at the trial fraction as the
// continuous-cooling searches use them, and of one Ms evaluation.

#include <benchmark/benchmark.h>

#include <ferrokin/model/kinetics.hpp>
#include "common/numerics.hpp"
#include "records/record_sink.hpp"
#include "records/record_writer.hpp"
#include "transform/mstart.hpp"
#include "transform/newf.hpp"

namespace {

using ferrokin::kModelConstants;

// Bainite at 700 K: -2.5 kJ/mol driving force, vmax 0.6, 50 um grains, xbar 0.02.
constexpr double kT = 700.0;
constexpr double kDgMax = -2500.0;
constexpr double kVmax = 0.6;
constexpr double kGrainSize = 50.0;
constexpr double kXbar = 0.02;
constexpr double kTheta = 0.5;

void BM_NewfWhole(benchmark::State& state) {
  double theta = kTheta;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theta);
    benchmark::DoNotOptimize(
        ferrokin::newf(kT, kDgMax, theta, kVmax, kGrainSize, kModelConstants, kXbar));
  }
}
BENCHMARK(BM_NewfWhole);

// One temperature step's set-up followed by one trial.
void BM_KineticsConstructAndTime(benchmark::State& state) {
  double theta = kTheta;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theta);
    const ferrokin::IsothermalKinetics kinetics(kT, kDgMax, kVmax, kGrainSize, kModelConstants,
                                                kXbar);
    benchmark::DoNotOptimize(kinetics.time(theta));
  }
}
BENCHMARK(BM_KineticsConstructAndTime);

// A further trial at the same step: what each search step costs after the first.
void BM_KineticsTimeOnly(benchmark::State& state) {
  const ferrokin::IsothermalKinetics kinetics(kT, kDgMax, kVmax, kGrainSize, kModelConstants,
                                              kXbar);
  double theta = kTheta;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theta);
    benchmark::DoNotOptimize(kinetics.time(theta));
  }
}
BENCHMARK(BM_KineticsTimeOnly);

// Ms of 0.4 C 2 Mn (wt%) over the dialogue's window for 400 C.
void BM_Mstart(benchmark::State& state) {
  double x_carbon = ferrokin::single(0.04648878f) * 0.4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x_carbon);
    benchmark::DoNotOptimize(ferrokin::mstart(0.041654979799125129, -0.78103087123359616,
                                              8285.4538890094191, 48570.0, 413, 673, x_carbon));
  }
}
BENCHMARK(BM_Mstart);

}  // namespace

BENCHMARK_MAIN();
