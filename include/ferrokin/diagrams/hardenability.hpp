#pragma once

#include <cstdint>
#include <vector>

#include "ferrokin/diagrams/thermal_history.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/heat/heat_flow.hpp"
#include "ferrokin/model/products/critical_temperatures.hpp"
#include "ferrokin/model/products/hardness.hpp"

namespace ferrokin {

// Hardenability: the end-quench curve, a grade's band and the section of a
// quenched bar or plate, from the heat flow of <ferrokin/model/heat/heat_flow.hpp> with
// every product of <ferrokin/model/products/product_point.hpp> formed along it, each
// releasing its heat as it forms. docs/hardenability.md sets out the choices.

// How the products follow the heat flow.
struct QuenchCoupling {
  HeatSteps steps;
  // The products at a point take a step once its temperature has moved this
  // much (K) since their last, or a tenth of the time since the start has
  // passed; each of their steps is split, linearly in time and temperature,
  // into steps of no more than this.
  // Twice a thermal history's default step (kDefaultMaxStep): the study of
  // docs/hardenability.md finds the hardness within 2 HV of steps of 0.5 K,
  // at about half the cost.
  double max_step_K = 4.0;
  // The products of the end-quench bar's rows, which give the heat flow their
  // heat and are read at no point, take their steps as the points read do,
  // but split them into steps of no more than this (K); rows more than 10 mm
  // beyond the last distance read (50 mm at the least) also wait this long.
  double release_step_K = 8.0;
  // Each product releases transformation_enthalpy at the temperature it
  // forms; false: none (the heat flow of the bare steel).
  bool release = true;
  // The heat flow is followed until every point read lies below this (C);
  // the points then take a last step of no time to the medium's temperature,
  // where only the martensite still changes (Koistinen-Marburger at the
  // lowest temperature), as it does while the part cools in the room.
  double end_C = 100.0;
  Ae3Form ae3 = kDefaultAe3Form;
};

// The products and hardness at one point of a quenched part.
struct QuenchedPoint {
  double position_m = 0.0;         // from the quenched end (end quench) or the centre (section)
  CoolingCharacteristics cooling;  // of the point's history, before the last step
  ProductFractions products;
  Hardness hardness;
  std::uint32_t product_flags = 0;  // ProductFlag
};

// ---- The end-quench curve.

struct EndQuenchRequest {
  Steel steel;
  EndQuench test;
  // From the quenched end, each in (0, length), read 0.5 mm below the surface.
  std::vector<double> distances_m = end_quench_distances_m();
  HeatGrid grid = end_quench_grid();
  QuenchCoupling coupling;
};

struct EndQuenchCurve {
  Steel steel;
  double austenitise_C = 0.0;
  std::vector<QuenchedPoint> points;  // one per distance, in the order asked
  PointHistories histories;           // of the read points
  double released_J = 0.0;            // by the transformations, the whole bar
  std::int64_t heat_steps = 0;
};

// The steel must be valid, the distances inside the bar and the settings
// sound (Error otherwise).
FERROKIN_API EndQuenchCurve end_quench_curve(const EndQuenchRequest& request);

// ---- A grade's band.

// A grade's composition range: each content from lean to rich (an element
// the grade sets no minimum for is 0 at its lean end).
struct CompositionRange {
  AlloyComposition lean;
  AlloyComposition rich;
};

struct EndQuenchBandRequest {
  CompositionRange range;
  double grain_size = 0.0;  // micrometres
  EndQuench test;
  std::vector<double> distances_m = end_quench_distances_m();
  HeatGrid grid = end_quench_grid();
  QuenchCoupling coupling;
  // Steels drawn inside the range, each content uniform between its ends and
  // independent of the others, from this seed; the same seed, the same steels
  // on every machine.
  std::int32_t samples = 32;
  std::uint64_t seed = 1;
};

// At most this many samples in a band.
inline constexpr std::int32_t kMostBandSamples = 10000;

struct EndQuenchBand {
  CompositionRange range;
  double grain_size = 0.0;  // micrometres
  EndQuenchCurve lean;      // every content at its lean end
  EndQuenchCurve rich;      // every content at its rich end
  std::vector<AlloyComposition> sample_compositions;
  std::vector<EndQuenchCurve> samples;
  // Per distance, over the corners and the samples with a hardness there.
  std::vector<double> lowest_hv;
  std::vector<double> highest_hv;
};

// Each content's lean end must not lie above its rich end, and both ends must
// make valid steels. The curves are spread over `threads` (0: one per core)
// and give the same bits for every thread count.
FERROKIN_API EndQuenchBand end_quench_band(const EndQuenchBandRequest& request,
                                           std::int32_t threads = 0);

// The steels of the band's seeded sample (as end_quench_band draws them).
FERROKIN_API std::vector<AlloyComposition> band_sample(const CompositionRange& range,
                                                       std::int32_t samples, std::uint64_t seed);

// ---- A quenched round bar or plate.

enum class SectionShape { round_bar, plate };

struct SectionRequest {
  Steel steel;
  SectionShape shape = SectionShape::round_bar;
  SectionQuench quench;
  // Cells from the centre to the surface, graded finest at the surface, the
  // largest `grading` times the finest.
  std::int32_t cells = 24;
  double grading = 4.0;
  QuenchCoupling coupling;
};

struct QuenchedSection {
  Steel steel;
  SectionShape shape = SectionShape::round_bar;
  SectionQuench quench;
  std::vector<QuenchedPoint> points;  // the cell centres, from the centre out
  PointHistories histories;           // of the same points
  std::int64_t heat_steps = 0;
};

FERROKIN_API QuenchedSection quench_section(const SectionRequest& request);

}  // namespace ferrokin
