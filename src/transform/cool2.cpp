#include "transform/cool2.hpp"
#include "transform/cooling_steps.hpp"

#include <ferrokin/model/error.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/units.hpp>
#include "shared/parallel.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <queue>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/mv.hpp"
#include "transform/newf.hpp"

namespace ferrokin {
namespace {

constexpr std::int32_t kSearchTrials = 100;  // per search
constexpr double kCoarseStep = 0.01;         // fraction of the austenite
constexpr double kFineStep = 0.0001;

// Where a fraction of the exact searches lies on their grids: nothing formed
// {0, 0}, the coarse trial 0.01 i {i, 0}, or the fine trial j above
// 0.01 i - 0.01 {i, j}. Each is formed by the same operations wherever it is
// tried, so its bits are the grid point's.
struct GridPoint {
  std::int32_t coarse = 0;
  std::int32_t fine = 0;
};

// The kinetics at one step, where only the trial fraction changes: worked out
// once per step, or (to compare) the law evaluated literally at every trial.
// A trial's grid point is of no use to them.
class SplitKinetics {
 public:
  SplitKinetics(double t, double dg_max, double vmax, double grain_size,
                const ModelConstants& constants, double xbar)
      : vmax(vmax), kinetics_(t, dg_max, vmax, grain_size, constants, xbar) {}

  IsoTime at(double theta) const { return {kinetics_.time(theta), kinetics_.u()}; }
  IsoTime at(double theta, GridPoint /*point*/) const { return at(theta); }
  double u() const { return kinetics_.u(); }

  double vmax;

 private:
  IsothermalKinetics kinetics_;
};

class WholeKinetics {
 public:
  WholeKinetics(double t, double dg_max, double vmax, double grain_size,
                const ModelConstants& constants, double xbar)
      : vmax(vmax),
        t_(t),
        dg_max_(dg_max),
        grain_size_(grain_size),
        constants_(&constants),
        xbar_(xbar) {}

  IsoTime at(double theta) const {
    return newf_literal(t_, dg_max_, theta, vmax, grain_size_, *constants_, xbar_);
  }
  IsoTime at(double theta, GridPoint /*point*/) const { return at(theta); }

  double vmax;

 private:
  double t_;
  double dg_max_;
  double grain_size_;
  const ModelConstants* constants_;
  double xbar_;
};

// The first point of the 0.0001 grid above coarse - 0.01 whose time exceeds the
// target, or the coarse fraction itself; `at` says which point it is.
template <typename Kinetics>
double fine(const Kinetics& kinetics, double target_time, double coarse, GridPoint& at) {
  const double base = coarse - kCoarseStep;
  double v = base;
  for (std::int32_t i = 1; i <= kSearchTrials; ++i) {
    v = base + kFineStep * i;
    at.fine = i;
    if (kinetics.at(v / kinetics.vmax, at).time > target_time) {
      break;
    }
  }
  return v;
}

// The fraction reached at the target time, at the grid point `at`; both left
// as they were, and false returned, when the maximum volume fraction is
// reached first.
template <typename Kinetics>
bool rough(const Kinetics& kinetics, double target_time, double& fraction, GridPoint& at) {
  for (std::int32_t i = 1; i <= kSearchTrials; ++i) {
    const double v = kCoarseStep * i;
    if (v >= kinetics.vmax) {
      break;
    }
    if (kinetics.at(v / kinetics.vmax, GridPoint{i, 0}).time > target_time) {
      GridPoint point{i, 0};
      fraction = fine(kinetics, target_time, v, point);
      at = point;
      return true;
    }
  }
  return false;
}

// The fraction whose time is the target time, bracketed between the fraction
// formed so far (whose time equivalent is equivalent_time) and vmax (where the
// time grows without bound) and narrowed by the Illinois form of regula falsi
// (the end that stays put twice has its value halved), with a halving of the
// bracket wherever the secant point cannot be used, until the bracket is
// narrower than kConvergedTolerance. The lower end is kept: a fraction whose
// time does not pass the target. False when nothing more can form at this
// step: vmax not above 0 or not above the fraction formed.
template <typename Kinetics>
bool converge(const Kinetics& kinetics, double equivalent_time, double duration, double& fraction) {
  const double vmax = kinetics.vmax;
  if (!(vmax > 0.0) || !(fraction < vmax)) {
    return false;
  }
  if (!(duration > 0.0)) {
    return true;  // no time, no growth
  }
  const double target = equivalent_time + duration;
  // Some 8 evaluations are usual (bisection alone needs about 34); the bound
  // only guards against a bracket that rounding keeps from shrinking.
  constexpr std::int32_t kMostTrials = 200;
  double low = fraction / vmax;  // theta, time not past the target
  double high = 1.0;             // theta, time without bound
  double low_excess = equivalent_time - target;
  double high_excess = HUGE_VAL;
  std::int32_t last_moved = 0;  // -1: the low end, +1: the high end
  for (std::int32_t i = 0; i < kMostTrials && (high - low) * vmax > kConvergedTolerance; ++i) {
    double trial = 0.5 * (low + high);
    if (std::isfinite(low_excess) && std::isfinite(high_excess) && high_excess != low_excess) {
      const double secant = (low * high_excess - high * low_excess) / (high_excess - low_excess);
      if (secant > low && secant < high) {
        trial = secant;
      }
    }
    // A time below that of the fraction already formed, or not a number, counts
    // as past the target: the law is out of its range there (a vmax too small
    // for it, or carbon beyond its range, gives negative times; an overflow
    // close to vmax gives not-a-number), and the exact searches find nothing
    // past the target there either and leave the fraction as it was.
    const double time = kinetics.at(trial).time;
    const double excess = time - target;
    if (!(time >= equivalent_time) || excess > 0.0) {
      high = trial;
      high_excess = excess;
      if (last_moved == 1) {
        low_excess *= 0.5;
      }
      last_moved = 1;
    } else {
      low = trial;
      low_excess = excess;
      if (last_moved == -1) {
        high_excess *= 0.5;
      }
      last_moved = -1;
    }
  }
  fraction = low * vmax;
  return true;
}

// The kinetics of a step with the time of every grid point tried kept: the
// coolings that pass one temperature try many of the same points, and the
// fraction a cooling has formed, whose time equivalent it takes first, is a
// point its fine search meets again. A point tried again gets the time it got
// the first time.
class GridTimes {
 public:
  // Forgets every time: the next ones are of another temperature.
  void clear() {
    if (++generation_ == 0) {  // after 2^32 clears: every entry is marked empty again
      for (Row& row : rows_) {
        row.generation.fill(0);
      }
      row_generation_.fill(0);
      generation_ = 1;
    }
    rows_used_ = 0;
  }

  template <typename Time>
  double get(GridPoint point, Time time) {
    const auto coarse = static_cast<std::size_t>(point.coarse);
    if (row_generation_[coarse] != generation_) {
      row_generation_[coarse] = generation_;
      row_of_[coarse] = rows_used_++;
      if (rows_used_ > rows_.size()) {
        rows_.emplace_back();
      }
    }
    Row& row = rows_[row_of_[coarse]];
    const auto fine = static_cast<std::size_t>(point.fine);
    if (row.generation[fine] != generation_) {
      row.generation[fine] = generation_;
      row.time[fine] = time();
    }
    return row.time[fine];
  }

 private:
  static constexpr std::size_t kPoints = kSearchTrials + 1;  // 0 .. 100 on either grid

  // The points of one coarse index: the coarse trial at 0, the fine ones at 1 .. 100.
  struct Row {
    std::array<double, kPoints> time{};
    std::array<std::uint32_t, kPoints>
        generation{};  // the entry holds a time where this is current
  };

  std::vector<Row> rows_;
  std::size_t rows_used_ = 0;
  std::array<std::size_t, kPoints> row_of_{};
  std::array<std::uint32_t, kPoints> row_generation_{};
  std::uint32_t generation_ = 1;
};

template <typename Kinetics>
class GridKinetics {
 public:
  GridKinetics(const Kinetics& kinetics, GridTimes& times)
      : vmax(kinetics.vmax), kinetics_(kinetics), times_(times) {}

  IsoTime at(double theta) const { return kinetics_.at(theta); }
  IsoTime at(double theta, GridPoint point) const {
    return {times_.get(point, [&] { return kinetics_.at(theta).time; }), kinetics_.u()};
  }

  double vmax;

 private:
  const Kinetics& kinetics_;
  GridTimes& times_;
};

// What a step's temperature gives every material point that passes it: the
// thermodynamics, whether bainite can form, vmax and the kinetics there.
template <typename Kinetics>
struct StepAt {
  StepAt(const CompositionTerms& terms, double grain_size, double t,
         const ModelConstants& constants, NoResultSteps no_result,
         StepThermo need = StepThermo::whole)
      : temperature(t),
        thermo(need == StepThermo::whole ? pelm_at(terms, t) : pelm_for_bainite(terms, t)) {
    // An XTO400 of 0 that is a result says no bainite forms, whatever the
    // other values; otherwise any of them that is no result leaves the step
    // without one.
    if (!(thermo.xto400 == 0.0 && is_result(thermo.xto400_status))) {
      status = thermo_status(thermo);
    }
    if (no_result == NoResultSteps::hold && !is_result(status)) {
      held = true;  // the model cannot tell what forms here: nothing does
      return;
    }
    if (thermo.xto400 == 0.0) {  // no bainite can form at this step
      return;
    }
    bainite_possible = true;
    vmax = mv(t, thermo.xto, thermo.xbar);
    kinetics.emplace(t, thermo.dg_max, vmax, grain_size, constants, thermo.xbar);
  }

  double temperature;  // K
  ThermoResult thermo;
  ValueStatus status = ValueStatus::result;
  bool bainite_possible = false;
  bool held = false;  // bainite could form by XTO400, but the step is no result
  double vmax = 0.0;
  std::optional<Kinetics> kinetics;
};

// Advances the point over a step of `duration` with the step's kinetics;
// true where the search met vmax first. `grid` is where the exact searches
// left the fraction on their grids.
template <typename Kinetics>
bool search_fraction(const Kinetics& kinetics, MaterialPoint& point, GridPoint& grid,
                     double duration, Search search) {
  if (search == Search::converged) {
    const IsoTime equivalent = kinetics.at(point.fraction / kinetics.vmax);
    point.u = equivalent.u;
    return !converge(kinetics, equivalent.time, duration, point.fraction);
  }
  const IsoTime equivalent = kinetics.at(point.fraction / kinetics.vmax, grid);
  point.u = equivalent.u;
  return !rough(kinetics, equivalent.time + duration, point.fraction, grid);
}

template <typename Kinetics>
StepResult step_result(const StepAt<Kinetics>& at) {
  StepResult result;
  result.thermo = at.thermo;
  result.bainite_possible = at.bainite_possible;
  result.vmax = at.vmax;
  result.status = at.status;
  return result;
}

void check_duration(double duration, Search search) {
  if (search == Search::converged && !(duration >= 0.0 && std::isfinite(duration))) {
    throw Error(
        ErrorKind::invalid_argument, "advance",
        "a step must last a finite time of 0 s or more, not " + shortest_text(duration) + " s");
  }
}

CoolingTrace empty_trace(std::size_t n) {
  CoolingTrace trace;
  trace.step_count = static_cast<std::int32_t>(n);
  for (auto* column : {&trace.time, &trace.temperature_K, &trace.temperature_C, &trace.fraction,
                       &trace.u, &trace.xbar, &trace.xto, &trace.xto400, &trace.vmax}) {
    column->resize(n);
  }
  trace.bainite_possible.resize(n);
  trace.maximum_reached.resize(n);
  trace.status.resize(n);
  return trace;
}

// The step's entries of the trace. A step held for want of a result keeps
// the fraction formed so far; a step where XTO400 is 0 has none, as heat
// treatment 4 reports it.
void record(CoolingTrace& trace, std::size_t k, const PathPoint& at, const StepResult& result,
            bool held, double austenite_fraction) {
  const MaterialPoint& point = trace.final_point;
  trace.time[k] = at.time;
  trace.temperature_K[k] = at.temperature_K;
  trace.temperature_C[k] = at.temperature_K - kCelsiusOffset;
  trace.fraction[k] = result.bainite_possible || held ? point.fraction * austenite_fraction : 0.0;
  trace.u[k] = point.u;
  trace.xbar[k] = result.thermo.xbar;
  trace.xto[k] = result.thermo.xto;
  trace.xto400[k] = result.thermo.xto400;
  trace.vmax[k] = result.vmax;
  trace.bainite_possible[k] = result.bainite_possible ? 1 : 0;
  trace.maximum_reached[k] = result.maximum_reached ? 1 : 0;
  trace.status[k] = result.status;
}

// The order in which the points of all paths are taken: the highest
// temperature first (a not-a-number before any), points of the same bits
// side by side. Any order gives the same results; this one brings together
// the coolings that fall through the same temperatures and keeps the work of
// only one temperature at a time.
struct NextPoint {
  double temperature = 0.0;  // K
  std::size_t path = 0;
};

struct Later {
  bool operator()(const NextPoint& a, const NextPoint& b) const {  // a is taken after b
    const bool a_nan = std::isnan(a.temperature);
    const bool b_nan = std::isnan(b.temperature);
    if (a_nan != b_nan) {
      return b_nan;
    }
    if (!a_nan && a.temperature != b.temperature) {
      return a.temperature < b.temperature;
    }
    return std::bit_cast<std::uint64_t>(a.temperature) <
           std::bit_cast<std::uint64_t>(b.temperature);
  }
};

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The steps of the paths worked out as the coolings meet them: once for all
// the points of one temperature that come together.
template <typename Kinetics>
class StepsAsMet {
 public:
  StepsAsMet(const AlloyComposition& alloy, double grain_size, const ModelConstants& constants,
             NoResultSteps no_result)
      : grain_size_(grain_size), constants_(constants), no_result_(no_result) {
    SoluteState state;
    terms_ = pelm_terms(state, alloy);
  }

  const StepAt<Kinetics>& at(double t) {
    if (!at_ || !same_bits(at_->temperature, t)) {
      at_.emplace(terms_, grain_size_, t, constants_, no_result_);
    }
    return *at_;
  }

 private:
  CompositionTerms terms_;
  double grain_size_;
  const ModelConstants& constants_;
  NoResultSteps no_result_;
  std::optional<StepAt<Kinetics>> at_;
};

// Every path followed from nothing formed, one advance per point in order,
// as long as goes_on(path, trace, step) lets it; where points of several
// paths (or consecutive points of one) have the same temperature to the bit,
// the work of that temperature is done once for all of them. `steps.at(t)`
// gives that work, asked for in the order of Later.
template <typename Kinetics, typename Steps, typename GoesOnAfter>
std::vector<CoolingTrace> follow_coolings(Steps& steps, double austenite_fraction,
                                          std::span<const CoolingPath> paths, Search search,
                                          const GoesOnAfter& goes_on) {
  for (const CoolingPath& path : paths) {
    for (const PathPoint& at : path) {
      check_duration(at.duration, search);
    }
  }
  std::vector<CoolingTrace> traces;
  traces.reserve(paths.size());
  std::priority_queue<NextPoint, std::vector<NextPoint>, Later> queue;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    traces.push_back(empty_trace(paths[i].size()));
    if (!paths[i].empty()) {
      queue.push({paths[i].front().temperature_K, i});
    }
  }
  std::optional<double> times_of;  // the temperature `times` holds the trials of
  GridTimes times;
  std::vector<GridPoint> grid(paths.size());  // of each path's fraction
  std::vector<std::size_t> next(paths.size(), 0);
  std::vector<std::size_t> round;
  while (!queue.empty()) {
    const double t = queue.top().temperature;
    round.clear();
    while (!queue.empty() && same_bits(queue.top().temperature, t)) {
      round.push_back(queue.top().path);
      queue.pop();
    }
    const StepAt<Kinetics>& at = steps.at(t);
    if (!times_of || !same_bits(*times_of, t)) {
      times_of = t;
      times.clear();
    }
    for (const std::size_t i : round) {
      const std::size_t k = next[i]++;
      const PathPoint& point_at = paths[i][k];
      CoolingTrace& trace = traces[i];
      StepResult result = step_result(at);
      if (at.bainite_possible) {
        if constexpr (std::is_same_v<Kinetics, SplitKinetics>) {
          result.maximum_reached =
              search_fraction(GridKinetics<Kinetics>(*at.kinetics, times), trace.final_point,
                              grid[i], point_at.duration, search);
        } else {  // the literal law, to compare: evaluated at every trial
          result.maximum_reached =
              search_fraction(*at.kinetics, trace.final_point, grid[i], point_at.duration, search);
        }
      }
      record(trace, k, point_at, result, at.held, austenite_fraction);
      const bool on = goes_on(i, trace, k);
      if (k + 1 < paths[i].size()) {
        if (on) {
          queue.push({paths[i][k + 1].temperature_K, i});
        } else {
          // Where the path stops: its later points keep their place, nothing formed.
          for (std::size_t j = k + 1; j < paths[i].size(); ++j) {
            trace.time[j] = paths[i][j].time;
            trace.temperature_K[j] = paths[i][j].temperature_K;
            trace.temperature_C[j] = paths[i][j].temperature_K - kCelsiusOffset;
          }
        }
      }
    }
  }
  return traces;
}

// Followed to the end of every path.
constexpr auto kToTheEnd = [](std::size_t, const CoolingTrace&, std::size_t) { return true; };

template <typename Kinetics>
std::vector<CoolingTrace> follow_coolings(const AlloyComposition& alloy, double grain_size,
                                          const ModelConstants& constants,
                                          double austenite_fraction,
                                          std::span<const CoolingPath> paths, Search search,
                                          NoResultSteps no_result) {
  StepsAsMet<Kinetics> steps(alloy, grain_size, constants, no_result);
  return follow_coolings<Kinetics>(steps, austenite_fraction, paths, search, kToTheEnd);
}

template <typename Kinetics>
CoolingTrace follow_cooling(const AlloyComposition& alloy, double grain_size,
                            const ModelConstants& constants, double austenite_fraction,
                            const CoolingPath& path, Search search, NoResultSteps no_result) {
  return std::move(follow_coolings<Kinetics>(alloy, grain_size, constants, austenite_fraction,
                                             std::span<const CoolingPath>(&path, 1), search,
                                             no_result)
                       .front());
}

}  // namespace

// The steps of every temperature of the paths, in the order of Later, one
// per temperature to the bit.
struct CoolingSteps::Table {
  std::vector<std::optional<StepAt<SplitKinetics>>> steps;
};

CoolingSteps::CoolingSteps(const AlloyComposition& composition, double grain_size,
                           std::span<const CoolingPath> paths, std::int32_t threads,
                           const ModelConstants& constants, NoResultSteps no_result) {
  // The temperatures of each path that does not repeat those of a path
  // before it (the coolings of a diagram in the same steps all pass the same).
  const auto same_temperatures = [](const CoolingPath& a, const CoolingPath& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PathPoint& p, const PathPoint& q) {
                        return same_bits(p.temperature_K, q.temperature_K);
                      });
  };
  std::vector<double> temperatures;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (std::none_of(
            paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(i),
            [&](const CoolingPath& before) { return same_temperatures(before, paths[i]); })) {
      for (const PathPoint& at : paths[i]) {
        temperatures.push_back(at.temperature_K);
      }
    }
  }
  const auto before = [](double a, double b) { return Later{}({b, 0}, {a, 0}); };
  std::sort(temperatures.begin(), temperatures.end(), before);
  temperatures.erase(std::unique(temperatures.begin(), temperatures.end(), same_bits),
                     temperatures.end());
  SoluteState state;
  const CompositionTerms terms = pelm_terms(state, composition);
  auto table = std::make_unique<Table>();
  table->steps.resize(temperatures.size());
  for_each_index(temperatures.size(), threads, [&](std::size_t i) {
    table->steps[i].emplace(terms, grain_size, temperatures[i], constants, no_result);
  });
  table_ = std::move(table);
}

CoolingSteps::~CoolingSteps() = default;

namespace {

// The steps of a CoolingSteps, asked for in its order.
class StepsFromTable {
 public:
  explicit StepsFromTable(const CoolingSteps::Table& table) : table_(table) {}

  // Coolings mostly ask for the next temperature of the table or the same
  // again; a path that rises again asks for one met before.
  const StepAt<SplitKinetics>& at(double t) {
    const auto& steps = table_.steps;
    for (std::size_t k = next_; k < steps.size() && k < next_ + 2; ++k) {
      if (same_bits(steps[k]->temperature, t)) {
        next_ = k;
        return *steps[k];
      }
    }
    const auto found =
        std::lower_bound(steps.begin(), steps.end(), t, [](const auto& step, double u) {
          return Later{}({u, 0}, {step->temperature, 0});  // the step is taken before u
        });
    if (found == steps.end() || !same_bits((*found)->temperature, t)) {
      throw std::logic_error("follow_steps: a temperature the steps were not made for");
    }
    next_ = static_cast<std::size_t>(found - steps.begin());
    return **found;
  }

 private:
  const CoolingSteps::Table& table_;
  std::size_t next_ = 0;
};

}  // namespace

std::vector<CoolingTrace> follow_steps(const CoolingSteps& steps, double austenite_fraction,
                                       std::span<const CoolingPath> paths, Search search,
                                       const GoesOn& goes_on) {
  StepsFromTable from(steps.table());
  return follow_coolings<SplitKinetics>(from, austenite_fraction, paths, search, goes_on);
}

StepResult advance(MaterialPoint& point, const AlloyComposition& composition, double grain_size,
                   double temperature_K, double duration, Search search,
                   const ModelConstants& constants) {
  return advance(point, composition, grain_size, temperature_K, duration, search, constants,
                 NoResultSteps::hold);
}

StepResult advance(MaterialPoint& point, const AlloyComposition& composition, double grain_size,
                   double temperature_K, double duration, Search search,
                   const ModelConstants& constants, NoResultSteps no_result) {
  SoluteState state;
  return advance_with_terms(point, pelm_terms(state, composition), grain_size, temperature_K,
                            duration, search, constants, no_result);
}

StepResult advance_with_terms(MaterialPoint& point, const CompositionTerms& terms,
                              double grain_size, double temperature_K, double duration,
                              Search search, const ModelConstants& constants,
                              NoResultSteps no_result, StepThermo need) {
  check_duration(duration, search);
  const StepAt<SplitKinetics> at(terms, grain_size, temperature_K, constants, no_result, need);
  StepResult result = step_result(at);
  if (at.bainite_possible) {
    GridPoint grid;  // the kinetics of one step keep no times
    result.maximum_reached = search_fraction(*at.kinetics, point, grid, duration, search);
  }
  return result;
}

CoolingTrace cool2(const AlloyComposition& alloy, double grain_size,
                   const ModelConstants& constants, double austenite_fraction,
                   const CoolingPath& path) {
  return follow_cooling<SplitKinetics>(alloy, grain_size, constants, austenite_fraction, path,
                                       Search::exact, NoResultSteps::follow);
}

CoolingTrace cool2_whole_newf(const AlloyComposition& alloy, double grain_size,
                              const ModelConstants& constants, double austenite_fraction,
                              const CoolingPath& path) {
  return follow_cooling<WholeKinetics>(alloy, grain_size, constants, austenite_fraction, path,
                                       Search::exact, NoResultSteps::follow);
}

CoolingTrace cool(const AlloyComposition& composition, double grain_size, double austenite_fraction,
                  const CoolingPath& path, Search search, const ModelConstants& constants) {
  return cool(composition, grain_size, austenite_fraction, path, search, constants,
              NoResultSteps::hold);
}

CoolingTrace cool(const AlloyComposition& composition, double grain_size, double austenite_fraction,
                  const CoolingPath& path, Search search, const ModelConstants& constants,
                  NoResultSteps no_result) {
  return follow_cooling<SplitKinetics>(composition, grain_size, constants, austenite_fraction, path,
                                       search, no_result);
}

std::vector<CoolingTrace> cool_all(const AlloyComposition& composition, double grain_size,
                                   double austenite_fraction, std::span<const CoolingPath> paths,
                                   Search search, const ModelConstants& constants) {
  return cool_all(composition, grain_size, austenite_fraction, paths, search, constants,
                  NoResultSteps::hold);
}

std::vector<CoolingTrace> cool_all(const AlloyComposition& composition, double grain_size,
                                   double austenite_fraction, std::span<const CoolingPath> paths,
                                   Search search, const ModelConstants& constants,
                                   NoResultSteps no_result) {
  return follow_coolings<SplitKinetics>(composition, grain_size, constants, austenite_fraction,
                                        paths, search, no_result);
}

}  // namespace ferrokin
