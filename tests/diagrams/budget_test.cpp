// The work of a CCT diagram weighed before it is computed: the cooling steps
// it follows, counted past 32 bits, and the refusal beyond the budget naming
// the estimate and the limit.
#include <gtest/gtest.h>
#include <ferrokin/diagrams/budget.hpp>

#include <vector>

namespace ferrokin {
namespace {

CctRequest Request(std::size_t coolings, double max_step, Search search) {
  CctRequest request;
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50.0};
  request.start_C = 1500.0;
  request.finish_C = -200.0;
  request.cooling_times.clear();
  for (std::size_t i = 1; i <= coolings; ++i) {
    request.cooling_times.push_back(static_cast<double>(i));
  }
  request.max_step = max_step;
  request.search = search;
  return request;
}

TEST(Budget, CountsTheStepsOfEveryCoolingItsHalvedStepsAndTheFloor) {
  struct Case {
    std::size_t coolings;
    double max_step;
    Search search;
    double steps;
  };
  const std::vector<Case> cases{
      // 1700 K in 1700 steps and 3400, both ends counted.
      {2, 1.0, Search::converged, 2.0 * (1701.0 + 3401.0)},
      // The exact searches add one cooling in the diagram's steps.
      {2, 1.0, Search::exact, 2.0 * (1701.0 + 3401.0) + 1701.0},
      // The request of a page that asks for everything at once: past 2^31
      // steps would be 1.3e8 per cooling; here 5.1e7 in all.
      {100, 0.01, Search::converged, 100.0 * (170001.0 + 340001.0)},
  };
  for (const Case& c : cases) {
    const CctWork work = cct_work(Request(c.coolings, c.max_step, c.search));
    EXPECT_EQ(work.cooling_steps, c.steps) << c.coolings << " " << c.max_step;
    EXPECT_EQ(work.bytes, c.steps * kCctBytesPerStep);
  }
}

TEST(Budget, ADiagramBeyondItIsRefusedNamingTheEstimateAndTheLimit) {
  EXPECT_FALSE(budget_fault(cct_work(Request(10, 1.0, Search::exact))));
  const CctWork at_limit{kMaxDiagramBytes / kCctBytesPerStep, kMaxDiagramBytes};
  EXPECT_FALSE(budget_fault(at_limit));
  const auto fault = budget_fault(cct_work(Request(100, 0.01, Search::converged)));
  ASSERT_TRUE(fault);
  EXPECT_EQ(*fault,
            "the diagram would follow 51000200 cooling steps and hold about 7.6 GiB, more than "
            "the 256 MiB one diagram may: fewer cooling times or a larger step fit within it");
}

// A band counts its two corners with its samples; the server's limits on the
// samples and the distances are named with the count asked.
TEST(Budget, EndQuenchBandsAndCurvesWithinTheServersLimits) {
  EndQuenchBandRequest band;
  band.samples = kMaxServedBandSamples;
  const EndQuenchWork within = end_quench_work(band);
  EXPECT_EQ(within.curves, kMaxServedBandSamples + 2);
  EXPECT_FALSE(budget_fault(within));
  band.samples = kMaxServedBandSamples + 1;
  EXPECT_EQ(budget_fault(end_quench_work(band)),
            "samples: 65, more than the 64 a band of the server may have (66 curves, about 4.5 s "
            "on one core at the standard's distances)");
  EndQuenchRequest curve;
  EXPECT_EQ(end_quench_work(curve).curves, 1);
  EXPECT_LT(end_quench_work(curve).seconds, end_quench_work(band).seconds);
  curve.distances_m.assign(kMaxServedDistances + 1, 0.01);
  EXPECT_EQ(budget_fault(end_quench_work(curve)),
            "distances_mm: 101 distances, more than the 100 a curve of the server may read");
}

}  // namespace
}  // namespace ferrokin
