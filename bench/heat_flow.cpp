// Cost of the thermal solution of one end-quench bar (docs/heat-flow.md): the
// whole quench to 600 s on the default grid and steps, the 15 read points
// followed at every step; then the same with a material model called for every
// row group (the heat release of the transformations) that costs nothing, so
// that the counters show how many calls the transformations will have to pay
// for. One end-quench curve, products included, is to take at most 100 ms on
// one thread.

#include <benchmark/benchmark.h>

#include <ferrokin/model/heat/heat_flow.hpp>

#include <vector>

namespace {

using namespace ferrokin;

constexpr double kQuench_s = 600.0;  // the jet runs at least 10 minutes

// A release of no cost: 80 kJ/kg spread evenly from 700 to 600 C, kept per group.
class EvenRelease final : public HeatRelease {
 public:
  explicit EvenRelease(std::int32_t groups) : released_(static_cast<std::size_t>(groups), 0.0) {}
  double release(const HeatReleaseStep& step) override {
    ++calls;
    const double share =
        step.end_C >= 700.0 ? 0.0 : (step.end_C <= 600.0 ? 1.0 : (700.0 - step.end_C) / 100.0);
    double& so_far = released_[static_cast<std::size_t>(step.group)];
    const double q = share * 80000.0 > so_far ? share * 80000.0 - so_far : 0.0;
    so_far += q;
    return q;
  }
  std::int64_t calls = 0;

 private:
  std::vector<double> released_;
};

void report(benchmark::State& state, const HeatConduction& field, std::int64_t calls) {
  state.counters["steps"] = static_cast<double>(field.steps_taken());
  state.counters["nodes"] = static_cast<double>(field.temperatures_C().size());
  state.counters["release_calls"] = static_cast<double>(calls);
}

void BM_EndQuenchThermal(benchmark::State& state) {
  const HeatProblem problem = end_quench_problem();
  const HeatGrid grid = end_quench_grid();
  const std::vector<FieldPoint> points = end_quench_read_points();
  for (auto _ : state) {
    HeatConduction field(problem, grid, HeatSteps{});
    const PointHistories histories = follow_points(field, points, kQuench_s);
    benchmark::DoNotOptimize(histories.temperature_C.back().back());
    report(state, field, 0);
  }
}
BENCHMARK(BM_EndQuenchThermal)->Unit(benchmark::kMillisecond);

void BM_EndQuenchWithRowRelease(benchmark::State& state) {
  const HeatProblem problem = end_quench_problem();
  const HeatGrid grid = end_quench_grid();
  const std::vector<FieldPoint> points = end_quench_read_points();
  for (auto _ : state) {
    HeatConduction field(problem, grid, HeatSteps{});
    EvenRelease material(field.group_count());
    const PointHistories histories = follow_points(field, points, kQuench_s, &material);
    benchmark::DoNotOptimize(histories.temperature_C.back().back());
    report(state, field, material.calls);
  }
}
BENCHMARK(BM_EndQuenchWithRowRelease)->Unit(benchmark::kMillisecond);

// The field alone, without the read points: what the steps cost.
void BM_EndQuenchFieldOnly(benchmark::State& state) {
  const HeatProblem problem = end_quench_problem();
  const HeatGrid grid = end_quench_grid();
  for (auto _ : state) {
    HeatConduction field(problem, grid, HeatSteps{});
    while (field.step(kQuench_s) > 0.0) {
    }
    benchmark::DoNotOptimize(field.temperatures_C().front());
    report(state, field, 0);
  }
}
BENCHMARK(BM_EndQuenchFieldOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
