// The thermodynamics over an array of temperatures, as a C++ caller loops:
// the reference for the Python call steel.thermo(array) (bench/python_thermo.py).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/thermo.hpp>
#include <ferrokin/model/units.hpp>

namespace {

using namespace ferrokin;

const AlloyComposition kSteel{0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};  // 0.4 C 2 Mn, wt%

// n temperatures evenly from 200 to 700 C, both ends included (numpy's linspace).
std::vector<double> temperatures(std::int64_t n) {
  std::vector<double> celsius(static_cast<std::size_t>(n));
  const double step = 500.0 / static_cast<double>(n - 1);
  for (std::int64_t i = 0; i < n; ++i) {
    celsius[static_cast<std::size_t>(i)] = 200.0 + static_cast<double>(i) * step;
  }
  celsius.back() = 700.0;
  return celsius;
}

void BM_ThermoArray(benchmark::State& state) {
  const std::vector<double> celsius = temperatures(state.range(0));
  std::vector<ThermoResult> results(celsius.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < celsius.size(); ++i) {
      results[i] = thermo_at(kSteel, kCelsiusOffset + celsius[i]);
    }
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns_per_element"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThermoArray)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
