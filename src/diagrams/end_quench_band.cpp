/*
 * Finds the spread of end-quench hardness over a range of compositions. The steel with every
 * element at its lean end, the one with every element at its rich end and seeded random steels
 * between them all go through end_quench_curve with the same test, distances, grid and coupling.
 * The envelope of hardness at each distance is gathered once all the curves are there.
 */
#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>
#include "shared/parallel.hpp"

#include <cmath>
#include <limits>

namespace ferrokin {
namespace {

constexpr const char* kRoutine = "end_quench_band";

// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number
// generators", OOPSLA 2014): a few integer operations, so that a seed draws
// the same steels on every machine and with every standard library.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1), from the top 53 bits.
  double uniform() {
    // The state only steps by an odd constant, so it runs through all 2^64 values before one
    // recurs; the shifts and multiplications below do the scrambling.
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Dropping 11 of the 64 bits leaves 53, which a double holds exactly: the largest result is 1
    // - 2^-53, never 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

void check_range(const CompositionRange& range, double grain_size) {
  for (const CompositionLimit& limit : kCompositionLimits) {
    const double lean = range.lean.*limit.field;
    const double rich = range.rich.*limit.field;
    // Negated so that a NaN at either end is refused too. Equal ends pass and hold the element
    // fixed.
    if (!(lean <= rich)) {
      throw Error(ErrorKind::invalid_argument, kRoutine,
                  std::string(limit.symbol) + ": the lean end " + shortest_text(lean) +
                      " wt% lies above the rich end " + shortest_text(rich) + " wt%");
    }
  }
  validate(Steel{range.lean, grain_size});
  validate(Steel{range.rich, grain_size});
}

}  // namespace

std::vector<AlloyComposition> band_sample(const CompositionRange& range, std::int32_t samples,
                                          std::uint64_t seed) {
  if (!(samples >= 0 && samples <= kMostBandSamples)) {
    throw Error(ErrorKind::out_of_range, "band_sample",
                std::to_string(samples) + " samples, not 0 to " + std::to_string(kMostBandSamples));
  }
  SplitMix64 draw(seed);
  std::vector<AlloyComposition> steels(static_cast<std::size_t>(samples));
  for (AlloyComposition& steel : steels) {
    for (const CompositionLimit& limit : kCompositionLimits) {
      const double lean = range.lean.*limit.field;
      const double rich = range.rich.*limit.field;
      // One number is drawn per element even where both ends are equal, so changing one element's
      // range leaves the other elements' values as they were, and asking for more samples keeps
      // the earlier steels. Ends of 0.2 and 0.3 with a draw of 0.25 give 0.225.
      steel.*limit.field = lean + (rich - lean) * draw.uniform();
    }
  }
  return steels;
}

EndQuenchBand end_quench_band(const EndQuenchBandRequest& request, std::int32_t threads) {
  check_range(request.range, request.grain_size);
  EndQuenchBand band;
  band.range = request.range;
  band.grain_size = request.grain_size;
  band.sample_compositions = band_sample(request.range, request.samples, request.seed);
  // Curve 0 the lean corner, 1 the rich one, then the samples.
  std::vector<AlloyComposition> steels{request.range.lean, request.range.rich};
  steels.insert(steels.end(), band.sample_compositions.begin(), band.sample_compositions.end());
  std::vector<EndQuenchCurve> curves(steels.size());
  for_each_index(steels.size(), threads, [&](std::size_t i) {
    EndQuenchRequest one;
    one.steel = Steel{steels[i], request.grain_size};
    one.test = request.test;
    one.distances_m = request.distances_m;
    one.grid = request.grid;
    one.coupling = request.coupling;
    // Each index writes only its own element of a vector sized beforehand, so the order in which
    // the curves finish does not matter.
    curves[i] = end_quench_curve(one);
  });
  const std::size_t distances = request.distances_m.size();
  // NaN stays at a distance where no curve has a computed hardness.
  band.lowest_hv.assign(distances, std::numeric_limits<double>::quiet_NaN());
  band.highest_hv.assign(distances, std::numeric_limits<double>::quiet_NaN());
  for (const EndQuenchCurve& curve : curves) {
    for (std::size_t d = 0; d < distances; ++d) {
      const Hardness& h = curve.points[d].hardness;
      if (h.status != HardnessStatus::computed) {
        continue;
      }
      band.lowest_hv[d] = std::isnan(band.lowest_hv[d]) ? h.hv : std::fmin(band.lowest_hv[d], h.hv);
      band.highest_hv[d] =
          std::isnan(band.highest_hv[d]) ? h.hv : std::fmax(band.highest_hv[d], h.hv);
    }
  }
  // Moved out only after the loop above has read every curve. The samples keep the order of
  // sample_compositions.
  band.lean = std::move(curves[0]);
  band.rich = std::move(curves[1]);
  band.samples.assign(std::make_move_iterator(curves.begin() + 2),
                      std::make_move_iterator(curves.end()));
  return band;
}

}  // namespace ferrokin
