// Cost of the companion program's calculations: a default TTT diagram, a
// default CCT diagram, and a batch of 10,000 generated steels on one thread and
// on every core, each of the bainite alone; and the same with every product
// (the goal: the default CCT with every product at most 3x the bainite alone,
// on one thread).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

#include <ferrokin/diagrams/batch.hpp>
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/cooling_table.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/units.hpp>
#include "shared/parallel.hpp"

namespace {

using ferrokin::BatchSteel;
using ferrokin::Steel;

const Steel kSteel{{0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0}, 50.0};

// 101 temperatures x 3 fractions, Ms, Bs and the nose.
void BM_TttDefault(benchmark::State& state) {
  ferrokin::TttRequest request;
  request.steel = kSteel;
  request.phases = ferrokin::Phases::bainite;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::ttt(request));
  }
}
BENCHMARK(BM_TttDefault)->Unit(benchmark::kMillisecond);

// 8 coolings of 416 steps each, each followed again in 831 for its stepping
// uncertainty, on the given number of threads. On one thread 0.61 of its time
// at the commit before each temperature was evaluated once for all threads,
// the coolings stopped at their tables' ends and the Ms of rows shown to end
// nothing went unfitted, measured side by side (the median of 5 repetitions);
// its time at HEAD is in docs/cct-stepping.md, written by tools/speed-figures.
void BM_CctDefault(benchmark::State& state) {
  ferrokin::CctRequest request;
  request.steel = kSteel;
  request.phases = ferrokin::Phases::bainite;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::cct(request, static_cast<std::int32_t>(state.range(0))));
  }
}
BENCHMARK(BM_CctDefault)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default TTT diagram with the ferrite and pearlite rows, its grid up to Ae3.
void BM_TttAllProducts(benchmark::State& state) {
  ferrokin::TttRequest request;
  request.steel = kSteel;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::ttt(request));
  }
}
BENCHMARK(BM_TttAllProducts)->Unit(benchmark::kMillisecond);

// The default CCT diagram with every product: the bainite alone as above, each
// cooling's products and hardness, and the three critical coolings narrowed.
// Steels: the one above, a plain 0.4 C and a 4340-type.
void BM_CctAllProducts(benchmark::State& state) {
  const Steel steels[] = {kSteel,
                          {{0.4, 0.0, 0.8, 0.0, 0.0, 0.0, 0.0}, 30.0},
                          {{0.4, 0.25, 0.7, 1.8, 0.25, 0.8, 0.0}, 20.0}};
  ferrokin::CctRequest request;
  request.steel = steels[state.range(0)];
  request.phases = state.range(1) != 0 ? ferrokin::Phases::all : ferrokin::Phases::bainite;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::cct(request, 1));
  }
}
BENCHMARK(BM_CctAllProducts)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"steel", "all"})
    ->Unit(benchmark::kMillisecond);

// The coolings of the diagram with the dialogue programs' searches and steps of
// at most 1 K: 8 coolings of 831 steps, each followed again in 1661 for its
// stepping uncertainty, and the floor in 831. Measured the same way on one
// thread: 0.65 of its time before.
void BM_CctExact1K(benchmark::State& state) {
  ferrokin::CctRequest request;
  request.steel = kSteel;
  request.phases = ferrokin::Phases::bainite;
  request.search = ferrokin::Search::exact;
  request.max_step = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::cct(request, static_cast<std::int32_t>(state.range(0))));
  }
}
BENCHMARK(BM_CctExact1K)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the default CCT diagram was before it had a stepping uncertainty: Ms,
// Bs and the 8 default coolings in steps of at most 1 K with the exact
// searches, each through the cooling run's table, and nothing else. The
// coolings are followed together to their ends, with cool_all and
// cooling_tables (on one machine 0.96 of its time before fto1 took the
// carbon's logarithms once per Ms fit).
void BM_CctEightCoolingsExact1K(benchmark::State& state) {
  const std::int32_t substeps =
      ferrokin::cooling_substeps(ferrokin::kCctStart, ferrokin::kCctFinish, 1.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::steel_ms(kSteel.composition));
    benchmark::DoNotOptimize(ferrokin::bainite_start(kSteel.composition));
    std::vector<ferrokin::CoolingPath> paths;
    for (const double t : ferrokin::kCctCoolingTimes) {
      const ferrokin::ScheduleRow rows[] = {{0.0, ferrokin::kCctStart}, {t, ferrokin::kCctFinish}};
      paths.push_back(ferrokin::schedule_path(rows, substeps));
    }
    const std::vector<ferrokin::CoolingTrace> traces =
        ferrokin::cool_all(kSteel.composition, kSteel.grain_size, 1.0, paths);
    benchmark::DoNotOptimize(ferrokin::cooling_tables(
        ferrokin::thermo_at(kSteel.composition, paths.front().front().temperature_K), 1.0, traces,
        paths.front().back().temperature_K - ferrokin::kCelsiusOffset));
  }
}
BENCHMARK(BM_CctEightCoolingsExact1K)->Unit(benchmark::kMillisecond);

// Steels spread over the usual low-alloy ranges by a fixed linear congruential
// sequence, so that every run measures the same 10,000.
std::vector<BatchSteel> GeneratedSteels(std::size_t n) {
  std::uint64_t x = 88172645463325252u;
  auto uniform = [&](double low, double high) {
    x = x * 6364136223846793005u + 1442695040888963407u;
    return low + (high - low) * static_cast<double>(x >> 11) * 0x1.0p-53;
  };
  std::vector<BatchSteel> steels(n);
  for (BatchSteel& s : steels) {
    s.steel.composition = {uniform(0.05, 0.9), uniform(0, 2),   uniform(0, 3),  uniform(0, 3),
                           uniform(0, 1),      uniform(0, 2.5), uniform(0, 0.3)};
    s.steel.grain_size = uniform(10, 150);
  }
  return steels;
}

// Threads 0: one per core.
void BM_Batch10000(benchmark::State& state) {
  const std::vector<BatchSteel> steels = GeneratedSteels(10000);
  const auto threads = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::batch(steels, threads, {ferrokin::Phases::bainite}));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(steels.size()));
  state.counters["threads"] = ferrokin::thread_count(threads);
}
BENCHMARK(BM_Batch10000)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// 100 of the same steels with every product on one thread.
void BM_Batch100AllProducts(benchmark::State& state) {
  const std::vector<BatchSteel> steels = GeneratedSteels(100);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrokin::batch(steels, 1));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(steels.size()));
}
BENCHMARK(BM_Batch100AllProducts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
