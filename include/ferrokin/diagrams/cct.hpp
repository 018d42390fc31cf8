#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ferrokin/diagrams/cct_products.hpp"
#include "ferrokin/diagrams/thermal_history.hpp"
#include "ferrokin/diagrams/ttt.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/cooling.hpp"
#include "ferrokin/model/cooling_table.hpp"
#include "ferrokin/model/limits.hpp"

namespace ferrokin {

// The largest temperature change of one cooling step, by default (the study
// in docs/cct-stepping.md).
inline constexpr double kCctMaxStep = 2.0;  // K

// A cooling "in no time" for the floor of the exact searches: this share of
// the shortest cooling time of the diagram.
inline constexpr double kFloorTimeShare = 1e-6;

struct CctRequest {
  Steel steel;
  double start_C = kCctStart;                                                           // C
  double finish_C = kCctFinish;                                                         // C
  std::vector<double> cooling_times{kCctCoolingTimes.begin(), kCctCoolingTimes.end()};  // s
  // 0 < f < 1, of what fraction_of says (of the attainable bainite: of vmax at
  // each step's temperature).
  std::vector<double> fractions{kCctFractions.begin(), kCctFractions.end()};
  FractionOf fraction_of = FractionOf::specimen;
  Search search = Search::converged;
  double max_step = kCctMaxStep;  // K, the largest temperature change of a step
  // Phases::all: beside the bainite of the steel's own austenite (the columns
  // of Phases::bainite, unchanged), every product of each cooling through the
  // ProductModel, its hardness and the products' critical coolings.
  Phases phases = Phases::all;
  Ae3Form ae3 = kDefaultAe3Form;  // with Phases::all
};

// Where a cooling first holds a fraction of bainite.
struct FractionReached {
  std::size_t step = 0;  // index into the trace
  double time = 0.0;     // s
  double temperature_C = 0.0;
};

// How a fraction stands in one cooling, the numerics weighed: the fraction
// at the end of the cooling must exceed it by more than the stepping
// uncertainty and (exact searches) the floor to count as reached, and fall
// short of it by more than the stepping uncertainty to count as not reached.
enum class Reaching {
  reached,
  not_reached,
  unresolved,  // the numerics' share of the result is too large to tell
};

// One linear cooling from start to finish and the cooling run's table over it.
struct CctRun {
  double cooling_time = 0.0;  // s
  std::int32_t substeps =
      0;  // steps of the cooling, each changing the temperature by max_step or less
  // Steps 0 .. trace.step_count - 1; of the diagram's runs (cct) only those
  // up to end_step() are followed, the later ones hold their time and
  // temperature, nothing formed.
  CoolingTrace trace;
  // The rows the run writes, and how it ends; of the diagram's runs the Ms
  // of a row before the last is not-a-number where it was shown to lie below
  // the row's temperature without a fit of its own.
  CoolingTable table;
  // Per fraction: the first step of the run (up to its end) at which the
  // bainite fraction reaches it, where it is resolved as reached.
  std::vector<std::optional<FractionReached>> reached;
  std::vector<Reaching> reaching;  // per fraction
  // How much the fraction at the end moves when the steps are halved, in the
  // measure of the fractions (of the specimen, or of the attainable bainite).
  double stepping_uncertainty = 0.0;
  // Exact searches only: the fraction at the end of the same steps taken in a
  // negligible time, which the numerics alone produce.
  std::optional<double> floor;
  // False for a steel beyond the kinetic law's carbon range (kinetics_in_range):
  // every fraction is then unresolved.
  bool kinetics_in_range = true;
  // With Phases::all: every product the cooling leaves, in the diagram's steps.
  std::optional<CoolingProducts> products;

  std::size_t end_step() const { return table.residual_ms_C.size() - 1; }
  double end_fraction() const { return trace.fraction[end_step()]; }
  double end_C() const { return trace.temperature_C[end_step()]; }
  double end_ms_C() const { return table.residual_ms_C.back(); }
  ValueStatus end_ms_status() const { return table.residual_ms_status.back(); }
  // The names of 4.x, for one major version.
  [[deprecated("use end_C")]] double end_celsius() const { return end_C(); }
  [[deprecated("use end_ms_C")]] double end_ms() const { return end_ms_C(); }
  // The cooling's mean rate from start to finish, K/s.
  double cooling_rate(double start_C, double finish_C) const {
    return (start_C - finish_C) / cooling_time;
  }
};

// The critical cooling time: cooling in this time or faster, no listed time
// gives the first fraction of bainite.
struct CriticalCooling {
  enum class Kind {
    none,        // even the shortest cooling time gives the first fraction
    bracketed,   // the next longer listed time gives the first fraction
    longest,     // no listed time gives it: the critical time is this or longer
    unresolved,  // a cooling at the boundary cannot tell: cooling_time is the last resolved one
  };
  Kind kind = Kind::none;
  double cooling_time = 0.0;  // s
  std::size_t run = 0;        // the cooling it is, where kind is bracketed
};

struct CctDiagram {
  CctRequest request;
  double ms_C = 0.0;                            // Ms of the steel (steel_ms)
  ValueStatus ms_status = ValueStatus::result;  // how ms_celsius stands
  BainiteStart bs;                              // Bs of the steel, as the TTT diagram finds it
  std::vector<CctRun> runs;                     // in the order of the request's cooling times
  CriticalCooling critical;
  // With Phases::all: the steel's Ae3 and Ae1, and the critical coolings of
  // the products in the order of kProductCriteria.
  std::optional<CriticalTemperatures> critical_temperatures;
  std::vector<ProductCritical> product_criticals;
};

// Steps of a cooling from start_C to finish_C: the smallest whole number of
// steps of at most max_step K each, 1 at least.
FERROKIN_API std::int32_t cooling_substeps(double start_C, double finish_C,
                                           double max_step = kCctMaxStep);

// Time from 800 to 500 C (s) of a linear cooling from start_C to finish_C in
// cooling_time (s), where the cooling passes both; otherwise none.
FERROKIN_API std::optional<double> t8_5(double start_C, double finish_C, double cooling_time);

// The time (s) of the linear cooling from start_C down to finish_C at the mean
// rate rate_K_per_s: (start_C - finish_C) / rate_K_per_s, the inverse of
// CctRun::cooling_rate. Error (invalid_argument, routine "cooling_time_at_rate")
// unless the rate is finite and above 0 and start_C lies above finish_C.
FERROKIN_API double cooling_time_at_rate(double start_C, double finish_C, double rate_K_per_s);

// One cooling: the schedule (0 s, start_C) to (cooling_time, finish_C) expanded
// into cooling_substeps steps, the continuous cooling along it with `search`,
// and the cooling run's table, with no stepping uncertainty worked out. The
// fractions are of the specimen. With Phases::all the run's products too, the
// bits of the row of a diagram with the same cooling, steps, search and ae3.
FERROKIN_API CctRun cct_run(const Steel& steel, double start_C, double finish_C,
                            double cooling_time, const std::vector<double>& fractions,
                            Search search = Search::exact, double max_step = kCctMaxStep,
                            Phases phases = Phases::all, Ae3Form ae3 = kDefaultAe3Form);

// The whole diagram, the coolings computed on up to `threads` threads (0: one
// per core); the result does not depend on the thread count. The request must
// be valid (a steel without fault, start above finish within the accepted
// temperatures, 1 to kMaxCoolingTimes distinct cooling times above 0,
// fractions inside (0, 1), a finite max_step of 0.01 K or more); otherwise Error.
// With Phases::all each cooling's products and the critical coolings are
// added (add_cct_products) after the bainite's.
FERROKIN_API CctDiagram cct(const CctRequest& request, std::int32_t threads = 0);

// The products of every cooling of `diagram` (made with Phases::all), the
// steel's critical temperatures and the products' critical coolings, on up
// to `threads` threads; the result does not depend on the thread count.
FERROKIN_API void add_cct_products(CctDiagram& diagram, std::int32_t threads = 0);

// Throws the Error cct throws for a request it does not accept, before any of
// it is computed; returns for one it accepts.
FERROKIN_API void validate(const CctRequest& request);

}  // namespace ferrokin
