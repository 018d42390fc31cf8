#include <ferrokin/cct.hpp>
#include <ferrokin/error.hpp>
#include <ferrokin/martensite_start.hpp>
#include <ferrokin/text.hpp>
#include <ferrokin/units.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "diagrams/parallel.hpp"

namespace ferrokin {
namespace {

constexpr double kLargestStep = 1.0;  // K per cooling step
// A cooling of the heat treatment 4 schedule's 1000 points: the start and 999 steps.
constexpr std::int32_t kMostSubsteps = 999;
constexpr double kAusteniteFraction = 1.0;  // no intercritical anneal

[[noreturn]] void refuse(ErrorKind kind, const std::string& message) {
  throw Error(kind, "cct", message);
}

void check(const CctRequest& request) {
  validate(request.steel);
  if (!(request.start > request.finish) || !(request.finish >= kLowestCelsius) ||
      !(request.start <= kHighestCelsius)) {
    refuse(ErrorKind::out_of_range, "the cooling must start above its finish, within " +
                                        shortest_text(kLowestCelsius) + " to " +
                                        shortest_text(kHighestCelsius) + " C");
  }
  if (request.cooling_times.empty() || request.cooling_times.size() > kMaxCoolingTimes) {
    refuse(ErrorKind::invalid_argument,
           "1 to " + std::to_string(kMaxCoolingTimes) + " cooling times are needed");
  }
  for (const double t : request.cooling_times) {
    if (!(t > 0.0) || !std::isfinite(t)) {
      refuse(ErrorKind::out_of_range,
             "cooling times must be finite and above 0, not " + shortest_text(t));
    }
    if (std::count(request.cooling_times.begin(), request.cooling_times.end(), t) > 1) {
      refuse(ErrorKind::invalid_argument,
             "the cooling time " + shortest_text(t) + " s is listed twice");
    }
  }
  if (request.fractions.empty() || request.fractions.size() > kMaxFractions) {
    refuse(ErrorKind::invalid_argument,
           "1 to " + std::to_string(kMaxFractions) + " fractions are needed");
  }
  for (const double f : request.fractions) {
    if (!(f > 0.0 && f < 1.0)) {
      refuse(ErrorKind::out_of_range,
             "fractions must lie strictly between 0 and 1, not " + shortest_text(f));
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

  const ScheduleRow rows[] = {{0.0, start}, {cooling_time, finish}};
  const CoolingPath path = schedule_path(rows, run.substeps);
  run.trace = cool(steel.composition, steel.grain_size, kAusteniteFraction, path);

  // The table takes the steel's composition terms from an evaluation at the
  // start temperature, as the cooling dialogue makes it.
  const ThermoResult thermo = thermo_at(steel.composition, path.front().temperature);
  run.table = cooling_table(thermo, kAusteniteFraction, run.trace,
                            path.back().temperature - kCelsiusOffset);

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
  diagram.ms_celsius = steel_ms(request.steel.composition).ms;
  diagram.runs.resize(request.cooling_times.size());
  for_each_index(request.cooling_times.size(), threads, [&](std::size_t i) {
    diagram.runs[i] = cct_run(request.steel, request.start, request.finish,
                              request.cooling_times[i], request.fractions);
  });
  diagram.critical = critical_cooling(diagram.runs);
  return diagram;
}

}  // namespace ferrokin
