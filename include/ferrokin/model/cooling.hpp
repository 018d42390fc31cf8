#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/kinetics.hpp"
#include "ferrokin/model/thermo.hpp"
#include "ferrokin/model/value_status.hpp"

namespace ferrokin {

// One point of a temperature path. The duration is held beside the time
// because a path's steps are not always the differences of its times (a
// linear cooling takes equal steps of cooling_time / steps).
struct PathPoint {
  double time = 0.0;           // s, as reported for the point
  double temperature_K = 0.0;  // K
  double duration = 0.0;       // s since the point before; 0 for the first
};

using CoolingPath = std::vector<PathPoint>;

// A linear cooling from start_K to finish_K in cooling_time (s), in `steps`
// equal steps of temperature counted with both ends.
FERROKIN_API CoolingPath linear_cooling(double start_K, double finish_K, double cooling_time,
                                        std::int32_t steps);

// One row of a cooling schedule, as written in its file.
struct ScheduleRow {
  double time = 0.0;           // s, cumulative
  double temperature_C = 0.0;  // C
};

// Points a schedule of `rows` rows gives with `substeps` points per interval.
FERROKIN_API std::int64_t schedule_point_count(std::int32_t rows, std::int32_t substeps);

// A schedule expanded into points: each interval split into `substeps` steps by
// linear interpolation in C, the last row exactly, temperatures then taken to
// K; each point's duration is the difference of its time and the one before.
FERROKIN_API CoolingPath schedule_path(std::span<const ScheduleRow> rows, std::int32_t substeps);

// What the additivity rule carries from one step to the next at one material
// point: the fraction formed so far and the temperature factor last evaluated.
struct MaterialPoint {
  double fraction = 0.0;  // of the austenite transformed so far
  double u = 0.0;         // temperature factor of the latest time-equivalent evaluation; 0 before
};

// How a step finds the fraction reached at its time.
enum class Search {
  // Trial fractions in steps of 0.01, then 0.0001, stopping at the first
  // trial whose time exceeds the target (the dialogue programs' coolings). A
  // step where bainite can grow always overshoots by up to 0.0001, so the
  // result depends on the number of steps as well as on the steel.
  exact,
  // The fraction whose time equals the target, bracketed and narrowed to
  // within kConvergedTolerance: a step of no duration adds nothing, and a
  // cooling converges as its steps shrink.
  converged,
};

// Width of the bracket the converged search ends with, as a fraction of the austenite.
inline constexpr double kConvergedTolerance = 1e-10;

// What one step found.
struct StepResult {
  ThermoResult thermo;            // at the step's temperature
  bool bainite_possible = false;  // XTO400 not 0 (and, held, a result): the kinetics were evaluated
  double vmax = 0.0;              // maximum fraction of the austenite there (where possible)
  bool maximum_reached = false;   // the search met vmax first; the fraction stayed as it was
  // Where the model gives no result for the step (one of the thermodynamics
  // of its temperature is no result and XTO400 does not already rule bainite
  // out), why: the thermodynamics' status. Nothing formed there. (A steel
  // beyond the kinetic law's carbon range, kinetics_in_range, is followed:
  // the diagrams flag it as a whole.)
  ValueStatus status = ValueStatus::result;
};

// Advances `point` over one step to temperature_K (K) lasting duration (s):
// the fraction so far is turned into its time equivalent at the new
// temperature, the duration is added, and the fraction reached at that time
// is found by `search`. Where XTO400 is 0 no bainite can form: the point is
// left as it is; so it is, held, where the model gives no result for the step
// (StepResult::status). The converged search takes only a finite duration of
// 0 or more (Error invalid_argument otherwise); the exact one takes any, a
// negative one included.
FERROKIN_API StepResult advance(MaterialPoint& point, const AlloyComposition& composition,
                                double grain_size, double temperature_K, double duration,
                                Search search = Search::exact,
                                const ModelConstants& constants = kModelConstants);

// A continuous cooling, one entry per path point in every column.
struct CoolingTrace {
  std::int32_t step_count = 0;
  std::vector<double> time;           // s, the path point's time
  std::vector<double> temperature_K;  // K
  std::vector<double> temperature_C;  // C: temperature - 273
  std::vector<double> fraction;       // bainite, of the specimen; 0 where none can form
  std::vector<double> u;              // temperature factor carried by the material point
  std::vector<double> xbar;           // of the step's thermodynamics
  std::vector<double> xto;
  std::vector<double> xto400;
  std::vector<double> vmax;  // maximum fraction of the austenite, where bainite is possible
  // 1 where XTO400 is not 0: the kinetics were evaluated (the trace file gets a
  // record of vmax, the temperature, xbar and the step number).
  std::vector<std::uint8_t> bainite_possible;
  // 1 where the search met vmax first (the maximum-reached record follows the
  // step's trace record).
  std::vector<std::uint8_t> maximum_reached;
  std::vector<ValueStatus> status;  // StepResult::status of each step
  MaterialPoint final_point;        // after the last step
};

// The bainite reaction along any temperature path: one advance per point, in
// order, from nothing formed. `austenite_fraction` is the share of the
// specimen that is austenite (1 without intercritical anneal); the fractions
// of the trace are of the specimen.
FERROKIN_API CoolingTrace cool(const AlloyComposition& composition, double grain_size,
                               double austenite_fraction, const CoolingPath& path,
                               Search search = Search::exact,
                               const ModelConstants& constants = kModelConstants);

// cool along each of `paths`, with the same bits as one call of cool per path.
// Where points of several paths have the same temperature to the bit (the
// linear coolings of a diagram from one start to one finish in the same
// number of steps, whatever their times), the thermodynamics and the kinetic
// law of that temperature are worked out once for all of them, and with the
// exact searches the time of a trial fraction that another cooling tried
// there already is taken from that trial. A path whose step the converged
// search cannot take is refused before any is followed.
FERROKIN_API std::vector<CoolingTrace> cool_all(const AlloyComposition& composition,
                                                double grain_size, double austenite_fraction,
                                                std::span<const CoolingPath> paths,
                                                Search search = Search::exact,
                                                const ModelConstants& constants = kModelConstants);

}  // namespace ferrokin
