#include "diagrams/cct.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "common/heat_treatment_mode.hpp"
#include "diagrams/parallel.hpp"
#include "dialogue/cooling_schedule.hpp"
#include "records/record_sink.hpp"
#include "records/record_writer.hpp"
#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/cool2.hpp"
#include "transform/model_constants.hpp"

namespace ferrokin::diagrams {
namespace {

constexpr double kLargestStep = 1.0;  // K per cooling step
// The schedule holds 1000 points: the start and 999 steps.
constexpr std::int32_t kMostSubsteps = kSchedulePointCapacity - 1;
constexpr double kAusteniteFraction = 1.0;  // no intercritical anneal

void check(const CctRequest& request) {
  if (const auto fault = steel_fault(request.steel)) {
    throw std::invalid_argument(*fault);
  }
  if (!(request.start > request.finish) || !(request.finish >= kLowestCelsius) ||
      !(request.start <= kHighestCelsius)) {
    throw std::invalid_argument("the cooling must start above its finish, within -200 to 1500 C");
  }
  if (request.cooling_times.empty() || request.cooling_times.size() > kMaxCoolingTimes) {
    throw std::invalid_argument("1 to 100 cooling times are needed");
  }
  for (const double t : request.cooling_times) {
    if (!(t > 0.0) || !std::isfinite(t)) {
      throw std::invalid_argument("cooling times must be finite and above 0");
    }
    if (std::count(request.cooling_times.begin(), request.cooling_times.end(), t) > 1) {
      throw std::invalid_argument("a cooling time is listed twice");
    }
  }
  if (request.fractions.empty()) {
    throw std::invalid_argument("no fraction to find");
  }
  for (const double f : request.fractions) {
    if (!(f > 0.0 && f < 1.0)) {
      throw std::invalid_argument("fractions must lie strictly between 0 and 1");
    }
  }
}

CriticalCooling critical_cooling(const std::vector<CctRun>& runs) {
  std::vector<std::size_t> order(runs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return runs[a].cooling_time < runs[b].cooling_time;
  });
  CriticalCooling critical;
  for (const std::size_t i : order) {
    if (runs[i].reached.front()) {
      if (critical.kind != CriticalCooling::Kind::none) {
        critical.kind = CriticalCooling::Kind::bracketed;
      }
      return critical;
    }
    critical = {CriticalCooling::Kind::longest, runs[i].cooling_time};
  }
  return critical;
}

}  // namespace

std::int32_t cooling_substeps(double start, double finish) {
  const double steps = std::ceil((start - finish) / kLargestStep);
  if (!(steps > 1.0)) {
    return 1;
  }
  return steps >= kMostSubsteps ? kMostSubsteps : static_cast<std::int32_t>(steps);
}

CctRun cct_run(const Steel& steel, double start, double finish, double cooling_time,
               const std::vector<double>& fractions) {
  CctRun run;
  run.cooling_time = cooling_time;
  run.substeps = cooling_substeps(start, finish);

  CoolingSchedule schedule;
  schedule.substeps = run.substeps;
  schedule.rows = {{0.0, start}, {cooling_time, finish}};
  expand_rows(schedule);

  NullSink nowhere;
  RecordWriter silent(nowhere);
  run.trace = cool2(steel.composition, steel.grain_size, kModelConstants, kAusteniteFraction,
                    schedule, HeatTreatmentMode::cooling_schedule, {silent, silent});

  // The table takes the steel's composition terms from an evaluation at the
  // start temperature, as the cooling dialogue makes it.
  SoluteState state;
  const ThermoResult thermo = pelm(state, steel.composition, schedule.start_temperature);
  run.table = cooling_table(thermo, kAusteniteFraction, run.trace,
                            schedule.finish_temperature - kCelsiusToKelvin);

  run.reached.resize(fractions.size());
  for (std::size_t step = 0; step < run.table.residual_ms.size(); ++step) {
    for (std::size_t f = 0; f < fractions.size(); ++f) {
      if (!run.reached[f] && run.trace.fraction[step] >= fractions[f]) {
        run.reached[f] = FractionReached{step, run.trace.time[step], run.trace.ctemp[step]};
      }
    }
  }
  return run;
}

CctDiagram cct(const CctRequest& request, std::int32_t threads) {
  check(request);
  CctDiagram diagram;
  diagram.request = request;
  diagram.ms_celsius = steel_ms(request.steel.composition);
  diagram.runs.resize(request.cooling_times.size());
  for_each_index(request.cooling_times.size(), threads, [&](std::size_t i) {
    diagram.runs[i] = cct_run(request.steel, request.start, request.finish,
                              request.cooling_times[i], request.fractions);
  });
  diagram.critical = critical_cooling(diagram.runs);
  return diagram;
}

}  // namespace ferrokin::diagrams
