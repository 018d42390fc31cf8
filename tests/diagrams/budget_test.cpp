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

// With every product each cooling is followed once more through the product
// model, and the critical coolings' trials beside: the default diagram stays
// light, and a diagram the memory would hold is refused where its products
// would take too long, and accepted with the bainite alone.
TEST(Budget, CountsTheProductsTimeBesideTheBainites) {
  CctRequest defaults;
  const CctWork all = cct_work(defaults);
  EXPECT_EQ(all.product_steps, (8.0 + kCriticalTrialCoolings) * 416.0);
  EXPECT_GT(all.weight(), 4.0 * all.cooling_steps);
  EXPECT_LT(all.weight(), 50'000.0);  // the server's heavy diagrams take more
  CctRequest bainite = defaults;
  bainite.phases = Phases::bainite;
  EXPECT_EQ(cct_work(bainite).product_steps, 0.0);
  EXPECT_EQ(cct_work(bainite).weight(), all.cooling_steps);

  CctRequest fine = defaults;
  fine.cooling_times.clear();
  for (std::int32_t i = 1; i <= 100; ++i) {
    fine.cooling_times.push_back(static_cast<double>(i));
  }
  fine.max_step = 0.2;  // 4150 steps a cooling: 1.2 million with the halved ones
  EXPECT_LT(cct_work(fine).bytes, kMaxDiagramBytes);
  EXPECT_EQ(budget_fault(cct_work(fine)),
            "the diagram's products would take as long as 3.3 million cooling steps, more than "
            "the 1.7 million one diagram may: fewer cooling times, a larger step or the bainite "
            "alone fit within it");
  fine.phases = Phases::bainite;
  EXPECT_FALSE(budget_fault(cct_work(fine)));
  fine.phases = Phases::all;
  fine.max_step = 1.0;
  EXPECT_FALSE(budget_fault(cct_work(fine)));
}

// A batch's steel costs 150 times as much with every product: a handful of
// steels is a heavy batch for the server, where hundreds of the bainite alone
// are not; each hardness time off the CCT's coolings adds a cooling.
TEST(Budget, BatchesWeighTheirSteelsAndTheirProducts) {
  BatchOptions all;
  BatchOptions bainite;
  bainite.phases = Phases::bainite;
  EXPECT_LT(batch_seconds(3, all), 0.1);
  EXPECT_GT(batch_seconds(4, all), 0.1);
  EXPECT_LT(batch_seconds(300, bainite), 0.1);
  EXPECT_EQ(batch_seconds(0, all), 0.0);
  BatchOptions off_the_coolings = all;
  off_the_coolings.hardness_times = {10.0, 55.0};
  EXPECT_DOUBLE_EQ(batch_seconds(2, off_the_coolings) - batch_seconds(2, all),
                   2.0 * kBatchHardnessSeconds);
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
