// Cost of a step of a thermal history with every product (ferrite, pearlite,
// bainite of the enriched austenite, martensite) against the bainite alone,
// on one thread: linear coolings from 900 to 20 C as two-row histories with
// the default stepping (steps of at most 2 K); items_per_second is steps per
// second (docs/phases.md has the figures).
// Steels: 0.2 C 0.8 Mn (ferrite and pearlite dominate the slow coolings) and
// 0.4 C 2 Mn (bainite and martensite).

#include <benchmark/benchmark.h>

#include <cstdint>

#include <ferrokin/diagrams/thermal_history.hpp>

namespace {

using ferrokin::HistoryOptions;
using ferrokin::Phases;
using ferrokin::Steel;
using ferrokin::ThermalHistory;

const Steel kSteels[] = {{{0.2, 0.0, 0.8}, 50.0}, {{0.4, 0.0, 2.0}, 50.0}};

void history_steps(benchmark::State& state, Phases phases) {
  const Steel& steel = kSteels[state.range(0)];
  const double seconds = static_cast<double>(state.range(1));
  HistoryOptions options;
  options.phases = phases;
  std::int64_t steps = 0;
  for (auto _ : state) {
    ThermalHistory history(steel, options);
    history.add(0.0, 900.0);
    benchmark::DoNotOptimize(history.add(seconds, 20.0));
    steps += history.step_count();
  }
  state.SetItemsProcessed(steps);
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

void BM_HistoryStepBainite(benchmark::State& state) {
  history_steps(state, Phases::bainite);
}
void BM_HistoryStepAll(benchmark::State& state) {
  history_steps(state, Phases::all);
}

// {steel, cooling time in s}
void coolings(benchmark::internal::Benchmark* b) {
  for (const std::int64_t steel : {0, 1}) {
    for (const std::int64_t seconds : {10, 1000, 100000}) {
      b->Args({steel, seconds});
    }
  }
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_HistoryStepBainite)->Apply(coolings);
BENCHMARK(BM_HistoryStepAll)->Apply(coolings);

}  // namespace

BENCHMARK_MAIN();
