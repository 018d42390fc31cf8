#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ferrokin/composition.hpp"
#include "ferrokin/cooling.hpp"
#include "ferrokin/cooling_table.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/limits.hpp"

namespace ferrokin {

struct CctRequest {
  Steel steel;
  double start = kCctStart;                                                             // C
  double finish = kCctFinish;                                                           // C
  std::vector<double> cooling_times{kCctCoolingTimes.begin(), kCctCoolingTimes.end()};  // s
  // Of the specimen, 0 < f < 1.
  std::vector<double> fractions{kCctFractions.begin(), kCctFractions.end()};
};

// Where a cooling first holds a fraction of bainite.
struct FractionReached {
  std::size_t step = 0;  // index into the trace
  double time = 0.0;     // s
  double celsius = 0.0;
};

// One linear cooling from start to finish and the cooling run's table over it.
struct CctRun {
  double cooling_time = 0.0;  // s
  std::int32_t substeps = 0;  // steps of the cooling: of at most 1 K each, at most 999
  CoolingTrace trace;         // steps 0 .. trace.step_count - 1
  CoolingTable table;         // the rows the run writes, and how it ends
  // Per fraction: the first step of the run (up to its end) at which the
  // bainite fraction of the specimen reaches it.
  std::vector<std::optional<FractionReached>> reached;

  std::size_t end_step() const { return table.residual_ms.size() - 1; }
  double end_fraction() const { return trace.fraction[end_step()]; }
  double end_celsius() const { return trace.ctemp[end_step()]; }
  double end_ms() const { return table.residual_ms.back(); }
};

// The critical cooling time: cooling in this time or faster, no listed time
// gives the first fraction of bainite.
struct CriticalCooling {
  enum class Kind {
    none,       // even the shortest cooling time gives the first fraction
    bracketed,  // the next longer listed time gives the first fraction
    longest,    // no listed time gives it: the critical time is this or longer
  };
  Kind kind = Kind::none;
  double cooling_time = 0.0;  // s
};

struct CctDiagram {
  CctRequest request;
  double ms_celsius = 0.0;   // Ms of the steel (steel_ms)
  std::vector<CctRun> runs;  // in the order of the request's cooling times
  CriticalCooling critical;
};

// Steps of a cooling from start to finish (C): the smallest whole number of
// steps of at most 1 K each, 1 at least and 999 at most.
FERROKIN_API std::int32_t cooling_substeps(double start, double finish);

// One cooling: the schedule (0 s, start) to (cooling_time, finish) expanded
// into cooling_substeps steps, the continuous cooling along it, and the
// cooling run's table.
FERROKIN_API CctRun cct_run(const Steel& steel, double start, double finish, double cooling_time,
                            const std::vector<double>& fractions);

// The whole diagram, the coolings computed on up to `threads` threads (0: one
// per core); the result does not depend on the thread count. The request must
// be valid (a steel without fault, start above finish within the accepted
// temperatures, 1 to kMaxCoolingTimes distinct cooling times above 0,
// fractions inside (0, 1)); otherwise Error.
FERROKIN_API CctDiagram cct(const CctRequest& request, std::int32_t threads = 0);

}  // namespace ferrokin
