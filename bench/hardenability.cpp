// Cost of the end-quench curve with every product (docs/hardenability.md):
// one curve of 42CrMo4 on one thread (goal: at most 100 ms), and the band of
// its composition range with 32 steels drawn inside it beside the two corners
// on two threads (goal: at most 2 s); then a quenched round bar.

#include <benchmark/benchmark.h>

#include <ferrokin/diagrams/hardenability.hpp>

namespace {

using namespace ferrokin;

const Steel k42CrMo4{{0.42, 0.25, 0.75, 0.0, 0.22, 1.05, 0.0}, 28.3};

void BM_EndQuenchCurve(benchmark::State& state) {
  EndQuenchRequest request;
  request.steel = k42CrMo4;
  for (auto _ : state) {
    const EndQuenchCurve curve = end_quench_curve(request);
    benchmark::DoNotOptimize(curve.points.back().hardness.hv);
    state.counters["heat_steps"] = static_cast<double>(curve.heat_steps);
  }
}
BENCHMARK(BM_EndQuenchCurve)->Unit(benchmark::kMillisecond);

void BM_EndQuenchBand32(benchmark::State& state) {
  EndQuenchBandRequest request;
  request.range = {{0.38, 0.10, 0.60, 0.0, 0.15, 0.90, 0.0},
                   {0.45, 0.40, 0.90, 0.0, 0.30, 1.20, 0.0}};
  request.grain_size = 28.3;
  request.samples = 32;
  const auto threads = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    const EndQuenchBand band = end_quench_band(request, threads);
    benchmark::DoNotOptimize(band.highest_hv.back());
  }
}
BENCHMARK(BM_EndQuenchBand32)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuenchedRoundBar(benchmark::State& state) {
  SectionRequest request;
  request.steel = k42CrMo4;
  request.quench.size_m = 0.050;
  request.quench.medium.heat_transfer_W_per_m2K = 5000.0;
  for (auto _ : state) {
    const QuenchedSection section = quench_section(request);
    benchmark::DoNotOptimize(section.points.back().hardness.hv);
  }
}
BENCHMARK(BM_QuenchedRoundBar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
