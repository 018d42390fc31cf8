// The end-quench curve and its band: the heat flow of the bar with every
// product formed along it and the heat it releases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/products/hardness.hpp>

namespace ferrokin {
namespace {

// 42CrMo4 with its grade's typical contents, ASTM 7 grain.
const Steel k42CrMo4{{0.42, 0.25, 0.75, 0.0, 0.22, 1.05, 0.0}, 28.3};
// A plain carbon steel of little hardenability.
const Steel kC45{{0.45, 0.25, 0.70, 0.0, 0.0, 0.0, 0.0}, 28.3};

EndQuenchCurve Curve(const Steel& steel) {
  EndQuenchRequest request;
  request.steel = steel;
  return end_quench_curve(request);
}

TEST(EndQuenchCurve, HardAtTheEndAndSofterAlongTheBar) {
  const EndQuenchCurve curve = Curve(k42CrMo4);
  ASSERT_EQ(curve.points.size(), end_quench_distances_m().size());
  const Hardness& end = curve.points.front().hardness;
  ASSERT_EQ(end.status, HardnessStatus::computed);
  EXPECT_GE(end.hrc, 55.0);
  EXPECT_LE(end.hrc, 60.0);
  EXPECT_GT(curve.points.front().products.martensite, 0.9);
  for (std::size_t d = 1; d < curve.points.size(); ++d) {
    // Softer or as hard within a tenth of an HV step of the table.
    EXPECT_LE(curve.points[d].hardness.hv, curve.points[d - 1].hardness.hv + 0.5)
        << "at " << curve.points[d].position_m * 1000.0 << " mm";
  }
  EXPECT_LT(curve.points.back().hardness.hv, end.hv - 100.0);
}

TEST(EndQuenchCurve, APlainSteelLosesItsHardnessWithinAFewMillimetres) {
  const EndQuenchCurve plain = Curve(kC45);
  const EndQuenchCurve alloyed = Curve(k42CrMo4);
  // At 15 mm: ferrite and pearlite in the plain steel, still hard the alloyed one.
  const std::size_t at15 = 7;
  ASSERT_DOUBLE_EQ(plain.points[at15].position_m, 0.015);
  const ProductFractions& p = plain.points[at15].products;
  EXPECT_GT(p.ferrite + p.pearlite, 0.5);
  EXPECT_GT(alloyed.points[at15].hardness.hv, plain.points[at15].hardness.hv + 150.0);
}

// Maynier's equations take the cooling rate at 700 C in C per hour: each
// point's Vr is its own history's rate there (C/s) times 3600, to the
// difference between the chord of the products' step across 700 C (4 K and
// more, where it waits for several steps of the heat flow) and the parabola
// through the heat flow's rows, within 5 %, and its hardness is that of its
// products at that Vr within 1 HV (5 % of Vr is 0.45 HV of 21 log Vr).
TEST(EndQuenchCurve, TheHardnessTakesTheCoolingRateAt700CInCPerHour) {
  for (const QuenchedPoint& point : Curve(k42CrMo4).points) {
    const double per_hour = point.cooling.rate_700_C_per_s * 3600.0;
    EXPECT_NEAR(point.hardness.vr_C_per_h, per_hour, 0.05 * per_hour)
        << "at " << point.position_m * 1000.0 << " mm";
    const Hardness at_rate = maynier_hardness(k42CrMo4.composition, point.products, per_hour);
    EXPECT_NEAR(point.hardness.hv, at_rate.hv, 1.0) << "at " << point.position_m * 1000.0 << " mm";
  }
}

TEST(EndQuenchCurve, EveryProductAndNothingElseAddsUpToTheSpecimen) {
  for (const QuenchedPoint& point : Curve(k42CrMo4).points) {
    const ProductFractions& f = point.products;
    EXPECT_NEAR(f.ferrite + f.pearlite + f.bainite + f.martensite + f.retained_austenite, 1.0,
                1e-12);
    for (const double share :
         {f.ferrite, f.pearlite, f.bainite, f.martensite, f.retained_austenite}) {
      EXPECT_GE(share, 0.0);
    }
  }
}

// All the austenite transforms, so the heat released is the bar's mass times
// the heat of transformation at the temperatures it forms at (74 to 119
// kJ/kg from 700 C down, docs/heat-flow.md).
TEST(EndQuenchCurve, ReleasesTheHeatOfTheWholeBarTransformed) {
  const EndQuenchCurve curve = Curve(k42CrMo4);
  const EndQuench test;
  const double mass_kg = kSteelDensity_kg_per_m3 * std::acos(-1.0) * test.diameter_m *
                         test.diameter_m / 4.0 * test.length_m;
  const double per_kg = curve.released_J / mass_kg;
  EXPECT_GT(per_kg, 70.0e3);
  EXPECT_LT(per_kg, 120.0e3);
}

TEST(EndQuenchCurve, TheReleasedHeatSlowsTheCooling) {
  EndQuenchRequest request;
  request.steel = kC45;
  const EndQuenchCurve with = end_quench_curve(request);
  request.coupling.release = false;
  const EndQuenchCurve without = end_quench_curve(request);
  EXPECT_EQ(without.released_J, 0.0);
  // Where ferrite and pearlite form near 700 C, their heat holds the bar up.
  const std::size_t at20 = 8;
  EXPECT_GT(with.points[at20].cooling.t8_5_s, without.points[at20].cooling.t8_5_s * 1.05);
}

TEST(EndQuenchCurve, ReadsAnyDistancesInTheOrderAsked) {
  EndQuenchRequest request;
  request.steel = k42CrMo4;
  const EndQuenchCurve standard = end_quench_curve(request);
  request.distances_m = {0.0015875 * 8, 0.050, 0.0015};
  const EndQuenchCurve asked = end_quench_curve(request);
  ASSERT_EQ(asked.points.size(), 3u);
  EXPECT_EQ(asked.points[1].position_m, 0.050);
  EXPECT_EQ(asked.points[2].position_m, 0.0015);
  // The same heat flow: the same histories at the same points.
  EXPECT_EQ(asked.points[1].hardness.hv, standard.points.back().hardness.hv);
  EXPECT_EQ(asked.points[2].hardness.hv, standard.points.front().hardness.hv);
  // A point alone, as it is among the others.
  request.distances_m = {0.0015875 * 8};
  EXPECT_EQ(end_quench_curve(request).points[0].hardness.hv, asked.points[0].hardness.hv);
}

struct RefusedRequest {
  std::string name;
  void (*change)(EndQuenchRequest&);
};

void PrintTo(const RefusedRequest& request, std::ostream* out) {
  *out << request.name;
}

class EndQuenchRefuses : public ::testing::TestWithParam<RefusedRequest> {};

TEST_P(EndQuenchRefuses, WithAnErrorNamingTheValue) {
  EndQuenchRequest request;
  request.steel = k42CrMo4;
  GetParam().change(request);
  EXPECT_THROW(end_quench_curve(request), Error);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, EndQuenchRefuses,
    ::testing::Values(
        RefusedRequest{"NoDistance", [](EndQuenchRequest& r) { r.distances_m.clear(); }},
        RefusedRequest{"AtTheEnd", [](EndQuenchRequest& r) { r.distances_m = {0.0}; }},
        RefusedRequest{"BeyondTheBar", [](EndQuenchRequest& r) { r.distances_m = {0.1}; }},
        RefusedRequest{"NotANumber", [](EndQuenchRequest& r) { r.distances_m = {std::nan("")}; }},
        RefusedRequest{"NoGrainSize", [](EndQuenchRequest& r) { r.steel.grain_size = 0.0; }},
        RefusedRequest{"NoStep", [](EndQuenchRequest& r) { r.coupling.max_step_K = 0.0; }},
        RefusedRequest{"EndNearTheWater", [](EndQuenchRequest& r) { r.coupling.end_C = 30.0; }},
        RefusedRequest{"EndNotANumber",
                       [](EndQuenchRequest& r) { r.coupling.end_C = std::nan(""); }}),
    [](const ::testing::TestParamInfo<RefusedRequest>& info) { return info.param.name; });

// ---- The band.

// 42CrMo4 of EN ISO 683-2, its empty minima taken as 0.
const CompositionRange k42CrMo4Range{{0.38, 0.10, 0.60, 0.0, 0.15, 0.90, 0.0},
                                     {0.45, 0.40, 0.90, 0.0, 0.30, 1.20, 0.0}};

EndQuenchBandRequest BandRequest(std::int32_t samples) {
  EndQuenchBandRequest request;
  request.range = k42CrMo4Range;
  request.grain_size = 28.3;
  request.samples = samples;
  request.distances_m = {0.0015, 0.009, 0.020, 0.040};
  return request;
}

TEST(EndQuenchBand, TheRichCornerIsHarderAndTheBandHoldsEveryCurve) {
  const EndQuenchBand band = end_quench_band(BandRequest(4), 2);
  ASSERT_EQ(band.samples.size(), 4u);
  for (std::size_t d = 0; d < band.lowest_hv.size(); ++d) {
    EXPECT_GT(band.rich.points[d].hardness.hv, band.lean.points[d].hardness.hv);
    std::vector<const EndQuenchCurve*> curves{&band.lean, &band.rich};
    for (const EndQuenchCurve& s : band.samples) {
      curves.push_back(&s);
    }
    for (const EndQuenchCurve* c : curves) {
      EXPECT_GE(c->points[d].hardness.hv, band.lowest_hv[d]);
      EXPECT_LE(c->points[d].hardness.hv, band.highest_hv[d]);
    }
  }
}

TEST(EndQuenchBand, TheSameBitsOnAnyNumberOfThreads) {
  const EndQuenchBand one = end_quench_band(BandRequest(3), 1);
  const EndQuenchBand three = end_quench_band(BandRequest(3), 3);
  for (std::size_t s = 0; s < one.samples.size(); ++s) {
    for (std::size_t d = 0; d < one.lowest_hv.size(); ++d) {
      EXPECT_EQ(one.samples[s].points[d].hardness.hv, three.samples[s].points[d].hardness.hv);
    }
  }
  EXPECT_EQ(one.lowest_hv, three.lowest_hv);
  EXPECT_EQ(one.highest_hv, three.highest_hv);
}

TEST(BandSample, DrawsInsideTheRangeTheSameForTheSameSeed) {
  const std::vector<AlloyComposition> a = band_sample(k42CrMo4Range, 200, 7);
  const std::vector<AlloyComposition> b = band_sample(k42CrMo4Range, 200, 7);
  const std::vector<AlloyComposition> c = band_sample(k42CrMo4Range, 200, 8);
  ASSERT_EQ(a.size(), 200u);
  double carbon_sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (const CompositionLimit& limit : kCompositionLimits) {
      EXPECT_GE(a[i].*limit.field, k42CrMo4Range.lean.*limit.field);
      EXPECT_LE(a[i].*limit.field, k42CrMo4Range.rich.*limit.field);
      EXPECT_EQ(a[i].*limit.field, b[i].*limit.field);
    }
    carbon_sum += a[i].carbon;
  }
  EXPECT_NE(a[0].carbon, c[0].carbon);
  // Uniform: the mean near the middle of the range (its standard error 0.0014).
  EXPECT_NEAR(carbon_sum / 200.0, 0.415, 0.006);
  // Not one sequence shared by the elements.
  EXPECT_NE((a[0].carbon - 0.38) / 0.07, (a[0].silicon - 0.10) / 0.30);
}

TEST(EndQuenchBand, RefusesARangeTheWrongWayRoundOrOutsideTheLimits) {
  EndQuenchBandRequest request = BandRequest(0);
  request.range.lean.chromium = 1.3;
  EXPECT_THROW(end_quench_band(request), Error);
  request = BandRequest(0);
  request.range.rich.manganese = 4.0;
  EXPECT_THROW(end_quench_band(request), Error);
  request = BandRequest(kMostBandSamples + 1);
  EXPECT_THROW(end_quench_band(request), Error);
  request = BandRequest(-1);
  EXPECT_THROW(end_quench_band(request), Error);
}

}  // namespace
}  // namespace ferrokin
