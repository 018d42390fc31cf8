// Every product of the coolings of a CCT diagram: the same steps as a thermal
// history of the cooling's two rows, the hardness of each, the critical
// coolings of the products, and the bainite alone left as it was.
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/cct_products.hpp>
#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/table.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace ferrokin {
namespace {

// Carbon, manganese and the other contents come first, then the grain size. The two steels differ
// most in how readily they harden, and the cases below rely on that contrast.
const Steel kPlain{{0.4, 0, 0.8, 0, 0, 0, 0}, 30};           // plain 0.4 C
const Steel k4340{{0.4, 0.25, 0.7, 1.8, 0.25, 0.8, 0}, 20};  // 4340-type

// Compares the 64-bit patterns instead of using ==, so 0.0 and -0.0 count as different and a NaN
// equals another of the same pattern. The tests that promise equality to the bit need this.
bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(CctProducts, ThePlainSteelEndsFerritePearliteWhenSlowAndMartensiteWhenFast) {
  CctRequest request;
  request.steel = kPlain;
  const CctDiagram diagram = cct(request, 1);
  ASSERT_EQ(diagram.runs.size(), kCctCoolingTimes.size());
  for (const CctRun& run : diagram.runs) {
    // The reference reads through the optional products, so the assertion above has to stop the
    // test first when a run has none.
    ASSERT_TRUE(run.products) << run.cooling_time;
    const ProductFractions& f = run.products->fractions;
    EXPECT_NEAR(f.ferrite + f.pearlite + f.bainite + f.martensite + f.retained_austenite, 1.0,
                1e-12);
    // Every cooling crosses 700 C in a finite time: each has its hardness.
    EXPECT_EQ(run.products->hardness.status, HardnessStatus::computed) << run.cooling_time;
    EXPECT_GT(run.products->hardness.hv, 150.0);
  }
  // The loop has asserted products for each run, so both ends can be read here. Runs keep the
  // order of the listed times, which makes back the slowest cooling and front the fastest only
  // while that list ascends.
  const ProductFractions& slowest = diagram.runs.back().products->fractions;
  const ProductFractions& fastest = diagram.runs.front().products->fractions;
  EXPECT_GT(slowest.ferrite + slowest.pearlite, 0.99);
  EXPECT_GT(slowest.ferrite, 0.3);
  EXPECT_GT(fastest.martensite, 0.5);
  EXPECT_GT(diagram.runs.front().products->hardness.hv,
            2.0 * diagram.runs.back().products->hardness.hv);
  // Slower coolings leave more ferrite and no more martensite.
  for (std::size_t i = 1; i < diagram.runs.size(); ++i) {
    // Equal neighbours pass here and in the martensite check, so coolings that end with the same
    // fraction, such as none at all, do not fail.
    EXPECT_GE(diagram.runs[i].products->fractions.ferrite,
              diagram.runs[i - 1].products->fractions.ferrite);
    EXPECT_LE(diagram.runs[i].products->fractions.martensite,
              diagram.runs[i - 1].products->fractions.martensite);
  }
  ASSERT_TRUE(diagram.critical_temperatures);
  EXPECT_GT(diagram.critical_temperatures->ae3_C, diagram.critical_temperatures->ae1_C);
}

TEST(CctProducts, EachCoolingIsTheHistoryOfItsTwoRowsToTheBit) {
  const auto model = std::make_shared<const ProductModel>(kPlain);
  // Both calculations take this one step count. With different counts the temperatures of the
  // steps would differ, and the results could no longer agree to the bit.
  const std::int32_t substeps = cooling_substeps(850.0, 20.0);
  for (const double time : {10.0, 300.0, 30000.0}) {
    SCOPED_TRACE(time);
    const CoolingProducts products = cooling_products(*model, 850.0, 20.0, time, substeps);
    HistoryOptions options;
    options.substeps = substeps;
    ThermalHistory history(model, options);
    // The first row only sets the start at 850 C. The second covers the whole cooling and returns
    // the state at its end, so the hardness is read from the history after it.
    history.add(0.0, 850.0);
    const HistoryRow end = history.add(time, 20.0);
    EXPECT_TRUE(same_bits(products.fractions.ferrite, end.ferrite_fraction));
    EXPECT_TRUE(same_bits(products.fractions.pearlite, end.pearlite_fraction));
    EXPECT_TRUE(same_bits(products.fractions.bainite, end.bainite_fraction));
    EXPECT_TRUE(same_bits(products.fractions.martensite, end.martensite));
    EXPECT_TRUE(same_bits(products.hardness.hv, history.hardness().hv));
  }
}

TEST(CctProducts, TheProductLinesLieOnTheCoolingInOrder) {
  const ProductModel model(kPlain);
  // 830 K in 415 steps gives steps of 2 K. On this line a step at 600 s stands at 850 - 830 * 600
  // / 3000 = 684 C.
  const CoolingProducts p = cooling_products(model, 850.0, 20.0, 3000.0, 415);
  // Each of these points is optional and is dereferenced below, so all four must exist before the
  // comparisons.
  ASSERT_TRUE(p.ferrite.start && p.ferrite.finish && p.pearlite.start && p.pearlite.finish);
  EXPECT_FALSE(p.martensite.start);
  // Ferrite starts below Ae3 and before the pearlite, which starts below Ae1.
  EXPECT_LT(p.ferrite.start->temperature_C, model.critical().ae3_C);
  EXPECT_LT(p.pearlite.start->temperature_C, model.critical().ae1_C);
  EXPECT_LT(p.ferrite.start->time, p.pearlite.start->time);
  // Start and finish may fall on the same step, so equal times are accepted.
  EXPECT_LE(p.pearlite.start->time, p.pearlite.finish->time);
  // A line's time is the time of its step on the linear cooling.
  EXPECT_DOUBLE_EQ(p.pearlite.start->temperature_C,
                   850.0 - 830.0 * p.pearlite.start->time / 3000.0);
}

// Each critical time is checked from outside the search: the cooling is computed again slightly
// faster and slightly slower, and the criterion must hold on the first and fail on the second.
TEST(CctProducts, TheCriticalCoolingsBracketTheirCriteria) {
  struct Case {
    Steel steel;
    ProductCriterion criterion;
  };
  const Case cases[] = {{kPlain, ProductCriterion::ferrite_below_1},
                        {kPlain, ProductCriterion::martensite_above_50},
                        {k4340, ProductCriterion::martensite_above_90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(product_criterion_name(c.criterion));
    CctRequest request;
    request.steel = c.steel;
    const CctDiagram diagram = cct(request, 2);
    ASSERT_EQ(diagram.product_criticals.size(), std::size(kProductCriteria));
    // Picks the entry of the wanted criterion without relying on the order of the list. The
    // pointer stays null if no entry matches, which the assertion after the loop catches.
    const ProductCritical* critical = nullptr;
    for (const ProductCritical& pc : diagram.product_criticals) {
      critical = pc.criterion == c.criterion ? &pc : critical;
    }
    ASSERT_NE(critical, nullptr);
    ASSERT_EQ(critical->kind, ProductCritical::Kind::found);
    const ProductModel model(c.steel);
    // The step count must be the one the diagram used for its default schedule and step, or the
    // boundary itself could shift and the bracket miss it.
    const std::int32_t substeps = cooling_substeps(850.0, 20.0);
    const double t = critical->cooling_time;
    // The margin is a ratio, not a number of seconds. With a tolerance of 0.02 and a critical time
    // of 100 s, the coolings tried take about 98 s and 102 s.
    const double margin = 1.0 + kCriticalTimeTolerance;
    EXPECT_TRUE(
        meets(c.criterion, cooling_products(model, 850, 20, t / margin, substeps).fractions));
    EXPECT_FALSE(
        meets(c.criterion, cooling_products(model, 850, 20, t * margin, substeps).fractions));
    // The cooling is linear over 830 K, so its rate is constant. A critical time of 415 s would
    // give 2 K/s.
    EXPECT_DOUBLE_EQ(critical->cooling_rate, 830.0 / t);
    ASSERT_TRUE(critical->t8_5);
    // From 800 to 500 C is 300 K of the 830 K, hence that share of the time: 415 s in all gives
    // 150 s.
    EXPECT_DOUBLE_EQ(*critical->t8_5, t * 300.0 / 830.0);
  }
}

// One cooling alone gives the products of the diagram's row of the same
// cooling to the bit, whichever Ae3 and search; bainite alone gives none.
TEST(CctProducts, OneCoolingAloneIsItsDiagramRow) {
  CctRequest request;
  request.steel = k4340;
  request.cooling_times = {30, 3000};
  request.ae3 = Ae3Form::andrews_short;
  request.search = Search::exact;
  const CctDiagram diagram = cct(request, 2);
  for (const CctRun& row : diagram.runs) {
    SCOPED_TRACE(row.cooling_time);
    const CctRun run =
        cct_run(request.steel, request.start_C, request.finish_C, row.cooling_time,
                request.fractions, request.search, request.max_step, Phases::all, request.ae3);
    ASSERT_TRUE(run.products && row.products);
    const CoolingProducts& a = *run.products;
    const CoolingProducts& b = *row.products;
    EXPECT_TRUE(same_bits(a.fractions.ferrite, b.fractions.ferrite));
    EXPECT_TRUE(same_bits(a.fractions.pearlite, b.fractions.pearlite));
    EXPECT_TRUE(same_bits(a.fractions.bainite, b.fractions.bainite));
    EXPECT_TRUE(same_bits(a.fractions.martensite, b.fractions.martensite));
    EXPECT_TRUE(same_bits(a.hardness.hv, b.hardness.hv));
    EXPECT_TRUE(same_bits(a.ms_C, b.ms_C));
    EXPECT_EQ(a.flags, b.flags);
    // Presence is compared first, because a start missing on one side only would make the step
    // comparison below dereference an empty optional.
    ASSERT_EQ(a.bainite.start.has_value(), b.bainite.start.has_value());
    if (a.bainite.start) {
      EXPECT_EQ(a.bainite.start->step, b.bainite.start->step);
    }
  }
  EXPECT_FALSE(
      cct_run(request.steel, 850, 20, 30, {0.01}, Search::exact, kCctMaxStep, Phases::bainite)
          .products);
}

// Against the same search in steps of 0.5 K, the critical coolings of the
// diagram's 2 K steps lie within their 2 % and what the steps themselves move
// the boundary (up to about 3 %, where the martensite of a cooling drops at
// once as the bainite takes the austenite that the Ms would have left).
TEST(CctProducts, TheCriticalCoolingsHoldAgainstFineSteps) {
  const Steel k2Mn{{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  const std::vector<double> times(kCctCoolingTimes.begin(), kCctCoolingTimes.end());
  for (const Steel& steel : {kPlain, k4340, k2Mn}) {
    const ProductModel model(steel);
    // Only the step length varies between the two calls. The listed coolings are recomputed with
    // the same substeps as the search, so that both see the same boundary.
    const auto criticals = [&](double max_step) {
      const std::int32_t substeps = cooling_substeps(850, 20, max_step);
      return product_criticals(model, 850, 20, substeps, times,
                               cooling_products(model, 850, 20, times, substeps));
    };
    const std::vector<ProductCritical> diagram = criticals(kCctMaxStep);
    // Steps of 0.5 K make 1660 steps over the 830 K, against 415 at 2 K.
    const std::vector<ProductCritical> fine = criticals(0.5);
    ASSERT_EQ(diagram.size(), fine.size());
    for (std::size_t c = 0; c < diagram.size(); ++c) {
      SCOPED_TRACE(product_criterion_name(diagram[c].criterion));
      // The times are comparable only when both searches end in the same kind of answer.
      ASSERT_EQ(diagram[c].kind, fine[c].kind);
      // The logarithm treats longer and shorter alike: 104 s against 100 s gives 0.039 and passes,
      // 106 s gives 0.058 and fails.
      EXPECT_LT(std::fabs(std::log(diagram[c].cooling_time / fine[c].cooling_time)), 0.05);
    }
  }
}

TEST(CctProducts, CriticalCoolingsOutsideTheListedTimesSaySo) {
  const ProductModel model(kPlain);
  const std::int32_t substeps = cooling_substeps(850.0, 20.0);
  const std::vector<double> times = {1000.0, 3000.0};
  std::vector<CoolingProducts> products;
  for (const double t : times) {
    products.push_back(cooling_products(model, 850, 20, t, substeps));
  }
  // Both coolings give ferrite and no martensite.
  for (const ProductCriterion criterion : kProductCriteria) {
    const ProductCritical c =
        product_critical(model, 850, 20, substeps, times, products, criterion);
    // The criteria hold for fast coolings and fail for slow ones. When even the shortest listed
    // cooling fails, the critical one must be shorter still, so 1000 s is reported as a bound and
    // no trial cooling is followed.
    EXPECT_EQ(c.kind, ProductCritical::Kind::shorter_than_listed);
    EXPECT_EQ(c.cooling_time, 1000.0);
    EXPECT_EQ(c.coolings_followed, 0);
  }
  // A steel that hardens through in every cooling listed.
  const ProductModel hard(k4340);
  const std::vector<double> fast = {1.0, 2.0};
  // The products must match the times entry by entry, so those of the plain steel are dropped
  // before the new ones are added.
  products.clear();
  for (const double t : fast) {
    products.push_back(cooling_products(hard, 850, 20, t, substeps));
  }
  const ProductCritical c = product_critical(hard, 850, 20, substeps, fast, products,
                                             ProductCriterion::martensite_above_50);
  // Here both coolings meet the criterion, so the boundary lies beyond the list and its longest
  // time, 2 s, is the bound.
  EXPECT_EQ(c.kind, ProductCritical::Kind::longer_than_listed);
  EXPECT_EQ(c.cooling_time, 2.0);
}

TEST(CctProducts, TheBainiteAloneColumnsStayAsTheyWereAndThreadsChangeNothing) {
  CctRequest request;
  request.steel = k4340;
  request.cooling_times = {30, 300, 3000};
  CctRequest bainite = request;
  bainite.phases = Phases::bainite;
  const Table alone = cct_table(cct(bainite, 1));
  const CctDiagram one = cct(request, 1);
  const Table all = cct_table(one);
  // This must come before the comparison of columns, since std::equal reads as many entries from
  // the full table as the bainite table has.
  ASSERT_GT(all.columns.size(), alone.columns.size());
  EXPECT_TRUE(std::equal(alone.columns.begin(), alone.columns.end(), all.columns.begin()));
  std::ostringstream a, b;
  write_csv(a, alone);
  // Headings and cells are cut to the same width, so the two CSV texts can match only if the
  // shared columns come first and hold the same values.
  Table cut = all;
  cut.columns.resize(alone.columns.size());
  for (auto& row : cut.rows) {
    row.resize(alone.columns.size());
  }
  write_csv(b, cut);
  EXPECT_EQ(a.str(), b.str());
  std::ostringstream on_one, on_three;
  write_cct_csv(on_one, one);
  write_cct_csv(on_three, cct(request, 3));
  EXPECT_EQ(on_one.str(), on_three.str());
  EXPECT_EQ(cct_summary(one).find("critical coolings: below 1 % ferrite"),
            cct_summary(one).find("critical coolings:"));
}

}  // namespace
}  // namespace ferrokin
