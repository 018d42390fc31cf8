#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/units.hpp>
#include "shared/parallel.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>

#include "diagrams/fractions.hpp"

namespace ferrokin {
namespace {

// Bounds on the stepping: steps finer than this, or more of them, would only
// spend time on rounding.
constexpr double kFinestStep = 0.01;             // K
constexpr std::int32_t kMostSubsteps = 1000000;  // steps of one cooling
constexpr double kAusteniteFraction = 1.0;       // no intercritical anneal

// t8/5: the time a cooling takes from 800 to 500 C.
constexpr double kT85From = 800.0;  // C
constexpr double kT85To = 500.0;    // C

[[noreturn]] void refuse(ErrorKind kind, const std::string& message) {
  throw Error(kind, "cct", message);
}

void check(const CctRequest& request) {
  validate(request.steel);
  if (!(request.start_C > request.finish_C) || !(request.finish_C >= kLowestCelsius) ||
      !(request.start_C <= kHighestCelsius)) {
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
  check_fractions("cct", request.fractions);
  if (!(request.max_step >= kFinestStep) || !std::isfinite(request.max_step)) {
    refuse(ErrorKind::out_of_range, "the largest step must be a finite " +
                                        shortest_text(kFinestStep) + " K or more, not " +
                                        shortest_text(request.max_step) + " K");
  }
}

// One linear cooling through the cooling run's table.
using Cooled = CooledTable;

// A linear cooling from the diagram's start to its finish.
struct LinearCooling {
  double cooling_time = 0.0;  // s
  std::int32_t substeps = 0;
};

// Whether two paths start and finish at the same temperatures to the bit.
bool same_ends(const CoolingPath& a, const CoolingPath& b) {
  const auto bits = [](double t) { return std::bit_cast<std::uint64_t>(t); };
  return bits(a.front().temperature_K) == bits(b.front().temperature_K) &&
         bits(a.back().temperature_K) == bits(b.back().temperature_K);
}

// A table that ends where martensite would start at an Ms that is no result
// cannot tell what the austenite becomes: it ends ms_no_result, with no
// martensite estimates.
void end_where_ms_is_no_result(CoolingTable& table) {
  if (table.ending == CoolingEnding::martensite_starts && !table.residual_ms_status.empty() &&
      !is_result(table.residual_ms_status.back())) {
    table.ending = CoolingEnding::ms_no_result;
    table.martensite = {};
  }
}

// Each cooling: the schedule (0 s, start) to (cooling_time, finish) expanded
// into its steps and followed with `search`, and the cooling run's table. The
// coolings go through cool_all and cooling_tables together, which share the
// work of each temperature and each Ms between them.
std::vector<Cooled> cool_linear(const Steel& steel, double start, double finish,
                                std::span<const LinearCooling> coolings, Search search) {
  std::vector<CoolingPath> paths;
  paths.reserve(coolings.size());
  for (const LinearCooling& c : coolings) {
    const ScheduleRow rows[] = {{0.0, start}, {c.cooling_time, finish}};
    paths.push_back(schedule_path(rows, c.substeps));
  }
  std::vector<CoolingTrace> traces =
      cool_all(steel.composition, steel.grain_size, kAusteniteFraction, paths, search);
  std::vector<Cooled> cooled(coolings.size());
  // The table takes the steel's composition terms from an evaluation at the
  // start temperature, as the cooling dialogue makes it: once for the paths
  // that start (and finish) where the one before does.
  for (std::size_t first = 0; first < paths.size();) {
    std::size_t end = first + 1;
    while (end < paths.size() && same_ends(paths[first], paths[end])) {
      ++end;
    }
    const ThermoResult thermo = thermo_at(steel.composition, paths[first].front().temperature_K);
    std::vector<CoolingTable> tables =
        cooling_tables(thermo, kAusteniteFraction,
                       std::span<const CoolingTrace>(traces).subspan(first, end - first),
                       paths[first].back().temperature_K - kCelsiusOffset);
    for (std::size_t i = first; i < end; ++i) {
      cooled[i].trace = std::move(traces[i]);
      cooled[i].table = std::move(tables[i - first]);
      end_where_ms_is_no_result(cooled[i].table);
    }
    first = end;
  }
  return cooled;
}

// The bainite of a step in the measure of the diagram's fractions: of the
// specimen, or of the bainite attainable at the step's temperature.
double measure(const CoolingTrace& trace, std::size_t k, FractionOf of) {
  if (of == FractionOf::specimen) {
    return trace.fraction[k];
  }
  return trace.bainite_possible[k] != 0 && trace.vmax[k] > 0.0
             ? trace.fraction[k] / kAusteniteFraction / trace.vmax[k]
             : 0.0;
}

double end_measure(const Cooled& c, FractionOf of) {
  return measure(c.trace, c.table.residual_ms_C.size() - 1, of);
}

// The first step up to the end of the table that holds the fraction.
std::optional<FractionReached> first_reaching(const CoolingTrace& trace, std::size_t end,
                                              double fraction, FractionOf of) {
  for (std::size_t step = 0; step <= end; ++step) {
    if (measure(trace, step, of) >= fraction) {
      return FractionReached{step, trace.time[step], trace.temperature_C[step]};
    }
  }
  return std::nullopt;
}

// A cooling of the diagram from its trace and table in the diagram's steps
// (main) and in twice as many (halved).
CctRun diagram_run(const CctRequest& request, double cooling_time, std::int32_t substeps,
                   Cooled main, const Cooled& halved, std::optional<double> floor) {
  CctRun run;
  run.cooling_time = cooling_time;
  run.substeps = substeps;
  const FractionOf of = request.fraction_of;
  const double end = end_measure(main, of);
  run.stepping_uncertainty = std::fabs(end_measure(halved, of) - end);
  run.floor = floor;
  run.trace = std::move(main.trace);
  run.table = std::move(main.table);
  run.kinetics_in_range = kinetics_in_range(composition_terms(request.steel.composition).xbar);
  for (const double f : request.fractions) {
    Reaching reaching = Reaching::unresolved;
    if (!run.kinetics_in_range) {
      // Times that are not positive say nothing of what forms when.
    } else if (end - run.stepping_uncertainty - floor.value_or(0.0) >= f) {
      reaching = Reaching::reached;
    } else if (end + run.stepping_uncertainty < f) {
      reaching = Reaching::not_reached;
    }
    run.reaching.push_back(reaching);
    run.reached.push_back(reaching == Reaching::reached
                              ? first_reaching(run.trace, run.end_step(), f, of)
                              : std::nullopt);
  }
  return run;
}

// Walking up from the fastest cooling: the last that does not give the first
// fraction before the first that does.
CriticalCooling critical_cooling(const std::vector<CctRun>& runs) {
  std::vector<std::size_t> order(runs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return runs[a].cooling_time < runs[b].cooling_time;
  });
  CriticalCooling critical;
  for (const std::size_t i : order) {
    switch (runs[i].reaching.front()) {
      case Reaching::reached:
        if (critical.kind != CriticalCooling::Kind::none) {
          critical.kind = CriticalCooling::Kind::bracketed;
        }
        return critical;
      case Reaching::unresolved:
        return {CriticalCooling::Kind::unresolved, runs[i].cooling_time, i};
      case Reaching::not_reached:
        critical = {CriticalCooling::Kind::longest, runs[i].cooling_time, i};
        break;
    }
  }
  return critical;
}

}  // namespace

std::int32_t cooling_substeps(double start, double finish, double max_step) {
  const double steps = std::ceil((start - finish) / max_step);
  if (!(steps > 1.0)) {
    return 1;
  }
  return steps >= kMostSubsteps ? kMostSubsteps : static_cast<std::int32_t>(steps);
}

std::optional<double> t8_5(double start, double finish, double cooling_time) {
  if (!(start >= kT85From && finish <= kT85To && start > finish)) {
    return std::nullopt;
  }
  return cooling_time * ((kT85From - kT85To) / (start - finish));
}

double cooling_time_at_rate(double start_C, double finish_C, double rate_K_per_s) {
  if (!(std::isfinite(rate_K_per_s) && rate_K_per_s > 0.0)) {
    throw Error(ErrorKind::invalid_argument, "cooling_time_at_rate",
                "cooling rate " + shortest_text(rate_K_per_s) + " K/s is not above 0");
  }
  if (!(start_C > finish_C)) {
    throw Error(ErrorKind::invalid_argument, "cooling_time_at_rate",
                "start " + shortest_text(start_C) + " C does not lie above finish " +
                    shortest_text(finish_C) + " C");
  }
  return (start_C - finish_C) / rate_K_per_s;
}

CctRun cct_run(const Steel& steel, double start, double finish, double cooling_time,
               const std::vector<double>& fractions, Search search, double max_step, Phases phases,
               Ae3Form ae3) {
  CctRun run;
  run.cooling_time = cooling_time;
  run.substeps = cooling_substeps(start, finish, max_step);
  const LinearCooling cooling{cooling_time, run.substeps};
  Cooled c = std::move(cool_linear(steel, start, finish, {&cooling, 1}, search).front());
  run.trace = std::move(c.trace);
  run.table = std::move(c.table);
  for (const double f : fractions) {
    run.reached.push_back(first_reaching(run.trace, run.end_step(), f, FractionOf::specimen));
    run.reaching.push_back(run.reached.back() ? Reaching::reached : Reaching::not_reached);
  }
  if (phases == Phases::all) {
    run.products = cooling_products(ProductModel(steel, ae3), start, finish, cooling_time,
                                    run.substeps, search);
  }
  return run;
}

CctDiagram cct(const CctRequest& request, std::int32_t threads) {
  check(request);
  CctDiagram diagram;
  diagram.request = request;
  const MsResult ms = steel_ms(request.steel.composition);
  diagram.ms_C = ms.ms_C;
  diagram.ms_status = ms.status;
  diagram.bs = bainite_start(request.steel.composition);
  // Each cooling time in the diagram's steps and in twice as many, for the
  // stepping uncertainty, and (exact searches) the floor: the same steps in a
  // negligible time, the same for every cooling of the diagram.
  const std::vector<double>& times = request.cooling_times;
  const std::int32_t substeps =
      cooling_substeps(request.start_C, request.finish_C, request.max_step);
  const std::int32_t halved = std::min(substeps * 2, kMostSubsteps);
  const bool with_floor = request.search == Search::exact;
  // The floor, then each cooling in the diagram's steps and in twice as many,
  // followed together as far as their tables go (all of them start and
  // finish at the same temperatures).
  std::vector<CoolingPath> paths;
  const auto add = [&](double cooling_time, std::int32_t steps) {
    const ScheduleRow rows[] = {{0.0, request.start_C}, {cooling_time, request.finish_C}};
    paths.push_back(schedule_path(rows, steps));
  };
  if (with_floor) {
    add(*std::min_element(times.begin(), times.end()) * kFloorTimeShare, substeps);
  }
  for (const double t : times) {
    add(t, substeps);
    add(t, halved);
  }
  const ThermoResult thermo =
      thermo_at(request.steel.composition, paths.front().front().temperature_K);
  std::vector<CooledTable> cooled = cool_to_table_ends(
      request.steel.composition, request.steel.grain_size, kAusteniteFraction, paths, thermo,
      paths.front().back().temperature_K - kCelsiusOffset, request.search, threads);
  const std::size_t first = with_floor ? 1 : 0;
  std::optional<double> floor;
  if (with_floor) {
    floor = end_measure(cooled.front(), request.fraction_of);
  }
  diagram.runs.reserve(times.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    const std::size_t at = first + 2 * i;
    diagram.runs.push_back(
        diagram_run(request, times[i], substeps, std::move(cooled[at]), cooled[at + 1], floor));
  }
  diagram.critical = critical_cooling(diagram.runs);
  if (request.phases == Phases::all) {
    add_cct_products(diagram, threads);
  }
  return diagram;
}

void validate(const CctRequest& request) {
  check(request);
}

}  // namespace ferrokin
