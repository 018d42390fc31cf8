/*
 * Estimates from a request alone, without following any cooling, what a diagram, a batch or an
 * end-quench curve or band would cost. The work functions turn request sizes into counts, bytes or
 * seconds, and the budget_fault overloads compare such an estimate with fixed limits, giving a
 * message for the first limit exceeded or nothing when the work fits. The batch estimate is only
 * returned, not compared with a limit here.
 */
#include <ferrokin/diagrams/budget.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ferrokin {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = 1024.0 * kMiB;

// A size for a message, e.g. "7.6 GiB" or "256 MiB", to a tenth.
std::string size_text(double bytes) {
  const bool large = bytes >= kGiB;
  // The unit is chosen before rounding, so 1023.97 MiB reads 1024 MiB, not 1 GiB.
  const double amount = std::round(bytes / (large ? kGiB : kMiB) * 10.0) / 10.0;
  return shortest_text(amount) + (large ? " GiB" : " MiB");
}

}  // namespace

// Mirrors the coolings cct follows: each time once in the diagram's steps and once in about twice
// as many. From 800 to 300 C in steps of 1 K, ten times take 10 * (501 + 1001) = 15020 steps, and
// an exact search adds 501.
CctWork cct_work(const CctRequest& request) {
  // Points of one linear cooling in `substeps` steps, both ends counted.
  const auto points = [](double substeps) { return substeps + 1.0; };
  const double substeps = cooling_substeps(request.start_C, request.finish_C, request.max_step);
  // Twice as many, up to the same cap (ceil(2 x) may fall one short of
  // 2 ceil(x): an estimate).
  const double halved = cooling_substeps(request.start_C, request.finish_C, request.max_step / 2.0);
  const auto coolings = static_cast<double>(request.cooling_times.size());
  CctWork work;
  work.cooling_steps = coolings * (points(substeps) + points(halved));
  // The floor cooling of an exact search is followed once and shared by the whole diagram.
  if (request.search == Search::exact) {
    work.cooling_steps += points(substeps);
  }
  work.bytes = work.cooling_steps * kCctBytesPerStep;
  // Products use the diagram's steps only. The trials that narrow the critical coolings depend on
  // the results, so a fixed number stands for them; none of this enters the bytes.
  if (request.phases == Phases::all) {
    work.product_steps = (coolings + kCriticalTrialCoolings) * points(substeps);
  }
  return work;
}

std::optional<std::string> budget_fault(const CctWork& work) {
  if (work.bytes > kMaxDiagramBytes) {
    return "the diagram would follow " + shortest_text(work.cooling_steps) +
           " cooling steps and hold about " + size_text(work.bytes) + ", more than the " +
           size_text(kMaxDiagramBytes) +
           " one diagram may: fewer cooling times or a larger step fit within it";
  }
  if (work.weight() > kMaxDiagramSteps) {
    const auto millions = [](double steps) { return significant_text(steps / 1e6, 2); };
    return "the diagram's products would take as long as " + millions(work.weight()) +
           " million cooling steps, more than the " + millions(kMaxDiagramSteps) +
           " million one diagram may: fewer cooling times, a larger step or the bainite alone "
           "fit within it";
  }
  return std::nullopt;
}

double batch_seconds(std::size_t steels, const BatchOptions& options) {
  double each = kBatchSteelSeconds;
  if (options.phases == Phases::all) {
    each += kBatchProductSeconds;
    for (const double t : options.hardness_times) {
      // Compared to the bit: a time differing in its last digit counts as unlisted, and an
      // unlisted time given twice is charged twice.
      if (std::find(kCctCoolingTimes.begin(), kCctCoolingTimes.end(), t) ==
          kCctCoolingTimes.end()) {
        each += kBatchHardnessSeconds;
      }
    }
  }
  return static_cast<double>(steels) * each;
}

EndQuenchWork end_quench_work(const EndQuenchRequest& request) {
  EndQuenchWork work;
  work.curves = 1;
  work.distances = request.distances_m.size();
  work.seconds =
      kEndQuenchCurveSeconds + kEndQuenchDistanceSeconds * static_cast<double>(work.distances);
  return work;
}

EndQuenchWork end_quench_work(const EndQuenchBandRequest& request) {
  EndQuenchWork work;
  work.samples = request.samples;
  // Counted in double: a request may ask for any count before it is refused.
  const double curves = 2.0 + static_cast<double>(std::max(request.samples, 0));
  // Clamped because converting a double beyond the int32 range is undefined: 2147483647 samples
  // make 2147483649 curves. The seconds below use the unclamped count.
  work.curves = static_cast<std::int32_t>(std::min(curves, 2147483647.0));
  work.distances = request.distances_m.size();
  work.seconds = curves * (kEndQuenchCurveSeconds +
                           kEndQuenchDistanceSeconds * static_cast<double>(work.distances));
  return work;
}

std::optional<std::string> budget_fault(const EndQuenchWork& work) {
  // The estimate of the largest that fits, as the message gives it.
  const auto largest_seconds = [](double curves, std::size_t distances) {
    std::ostringstream text;
    // Two significant digits, not two decimals: 12.34 reads 12.
    text.precision(2);
    text << curves * (kEndQuenchCurveSeconds +
                      kEndQuenchDistanceSeconds * static_cast<double>(distances));
    return text.str();
  };
  // Tested before the distances, so a band over both limits hears only of its samples.
  if (work.samples > kMaxServedBandSamples) {
    return "samples: " + std::to_string(work.samples) + ", more than the " +
           std::to_string(kMaxServedBandSamples) + " a band of the server may have (" +
           std::to_string(kMaxServedBandSamples + 2) + " curves, about " +
           largest_seconds(kMaxServedBandSamples + 2.0, end_quench_distances_m().size()) +
           " s on one core at the standard's distances)";
  }
  if (work.distances > kMaxServedDistances) {
    return "distances_mm: " + std::to_string(work.distances) + " distances, more than the " +
           std::to_string(kMaxServedDistances) + " a curve of the server may read";
  }
  return std::nullopt;
}

}  // namespace ferrokin
