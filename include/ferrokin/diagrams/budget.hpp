#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ferrokin/diagrams/batch.hpp"
#include "ferrokin/diagrams/cct.hpp"
#include "ferrokin/diagrams/hardenability.hpp"
#include "ferrokin/export.hpp"

namespace ferrokin {

// What a CCT diagram asks of the machine, worked out from its request before
// any of it is computed, and the most one diagram of the programs (ferrokin
// cct, ferrokin serve) may ask.
//
// A CCT diagram follows each cooling in its steps and in twice as many (the
// stepping uncertainty), and with the exact searches one cooling more (the
// floor); it holds every trace until the diagram is done. Its time and its
// memory both go with the cooling steps so followed: about 2 us and 120 to
// 140 bytes each (the peak resident memory of `ferrokin cct` as the step and
// the coolings vary). The fractions add a scan of each trace, which costs
// nothing beside the steps: 99 fractions take as long as 3.

// Memory a CCT diagram holds per cooling step it follows, bytes: its trace,
// its path and its table (measured 122 to 141), rounded up.
inline constexpr double kCctBytesPerStep = 160.0;

// The memory one diagram may hold, bytes (256 MiB): about 1.7 million cooling
// steps, 3 to 4 s on one core. The defaults need 10 thousand; 100 cooling
// times from 1500 to -200 C in steps of 2 K, 255 thousand.
inline constexpr double kMaxDiagramBytes = 256.0 * 1024.0 * 1024.0;

// With every product (Phases::all) each cooling is followed once more, in the
// diagram's steps, through the product model, and the narrowing of the three
// critical coolings follows trial coolings, each stopped where it is decided:
// some 8 to 13 whole coolings' worth on the benchmarks' steels (0.4 C 2 Mn, a
// plain 0.4 C and a 4340-type), 12 taken. A step of the product model (the
// ferrite, the pearlite, the bainite of the enriched austenite and the Ms of
// the austenite left) takes as long as 4.4 to 4.5 cooling steps of the
// bainite on the 0.4 C 2 Mn and the 4340-type, 1.4 on the plain 0.4 C, whose
// austenite is gone sooner; the larger taken. Their memory is that of one
// cooling at a time per thread, nothing beside the traces.
inline constexpr double kCriticalTrialCoolings = 12.0;
inline constexpr double kProductStepWeight = 4.5;

// The longest one diagram may take, in cooling steps of the bainite: as many
// as its memory allows.
inline constexpr double kMaxDiagramSteps = kMaxDiagramBytes / kCctBytesPerStep;

struct CctWork {
  // Steps followed over every cooling, counted in double: a request the
  // limits accept may ask for more than 2^31.
  double cooling_steps = 0.0;
  double bytes = 0.0;  // memory held at the peak, bytes
  // Steps of the product model, the trial coolings' estimate included; none
  // with Phases::bainite.
  double product_steps = 0.0;

  // The time the diagram takes, in cooling steps of the bainite.
  double weight() const { return cooling_steps + kProductStepWeight * product_steps; }
};

// The work of a diagram that cct accepts (validate), before computing it.
FERROKIN_API CctWork cct_work(const CctRequest& request);

// Why a diagram of this work is not computed, naming its estimate and the
// limit, e.g. "the diagram would follow 51000200 cooling steps and hold about
// 7.6 GiB, more than the 256 MiB one diagram may: fewer cooling times or a
// larger step fit within it", or, within the memory, "the diagram's products
// would take as long as 2.1 million cooling steps, more than the 1.7 million
// one diagram may: fewer cooling times, a larger step or the bainite alone
// fit within it"; nothing where it lies within.
FERROKIN_API std::optional<std::string> budget_fault(const CctWork& work);

// ---- Batches, as `ferrokin serve` computes them.
//
// A steel of a batch costs the bainite's TTT rows, about 0.17 ms on one
// core; with every product (Phases::all) also the default CCT's coolings
// through the product model, its critical coolings and a cooling per
// hardness time not among the CCT's: 9 to 28 ms on the benchmarks' steels
// (the larger taken), and 1.7 ms per such hardness time.
inline constexpr double kBatchSteelSeconds = 0.0002;
inline constexpr double kBatchProductSeconds = 0.03;
inline constexpr double kBatchHardnessSeconds = 0.0017;

// The time on one core of a batch of `steels` steels, s.
FERROKIN_API double batch_seconds(std::size_t steels, const BatchOptions& options);

// ---- End-quench curves and bands, as `ferrokin serve` computes them.
//
// An end-quench curve costs much the same whatever the steel: the heat flow
// of its bar with the products of its 48 rows, some 45 ms on one core, and
// 1.5 ms per distance read (`ferrokin jominy`: 68 ms for the standard's 15
// distances, 1.55 s for 995). A band is one curve per corner and sample.

// Time on one core, s: of a curve without its distances, and per distance.
inline constexpr double kEndQuenchCurveSeconds = 0.045;
inline constexpr double kEndQuenchDistanceSeconds = 0.0015;

// The most one request of the server may ask: 64 samples, a band of 66
// curves, some 4.5 s on one core, as long as the largest CCT diagram; 100
// distances, a curve of 0.2 s (the standard has 15).
inline constexpr std::int32_t kMaxServedBandSamples = 64;
inline constexpr std::size_t kMaxServedDistances = 100;

struct EndQuenchWork {
  std::int32_t samples = 0;   // of a band; 0 for a single curve
  std::int32_t curves = 0;    // the samples and, for a band, its two corners
  std::size_t distances = 0;  // read on each curve
  double seconds = 0.0;       // the estimate on one core
};

// The work of a curve or a band, before computing it.
FERROKIN_API EndQuenchWork end_quench_work(const EndQuenchRequest& request);
FERROKIN_API EndQuenchWork end_quench_work(const EndQuenchBandRequest& request);

// Why the server does not compute this work, naming the count asked and its
// limit, e.g. "samples: 100, more than the 64 a band of the server may have
// (66 curves, about 4.5 s on one core at the standard's distances)";
// nothing where it lies within.
FERROKIN_API std::optional<std::string> budget_fault(const EndQuenchWork& work);

}  // namespace ferrokin
