// A quenched round bar or plate: every cell followed, its heat released, the
// surface cooling first.
#include <gtest/gtest.h>

#include <ferrokin/error.hpp>
#include <ferrokin/hardenability.hpp>
#include <ferrokin/hardenability_table.hpp>

namespace ferrokin {
namespace {

const Steel k42CrMo4{{0.42, 0.25, 0.75, 0.0, 0.22, 1.05, 0.0}, 28.3};

SectionRequest Request(SectionShape shape, double size_m, double h) {
  SectionRequest request;
  request.steel = k42CrMo4;
  request.shape = shape;
  request.quench.size_m = size_m;
  request.quench.medium.heat_transfer_W_per_m2K = h;
  request.cells = 12;
  return request;
}

TEST(QuenchSection, AHeavyBarInAMildQuenchIsSofterAtItsCentre) {
  const QuenchedSection bar = quench_section(Request(SectionShape::round_bar, 0.200, 500.0));
  ASSERT_EQ(bar.points.size(), 12u);
  const QuenchedPoint& centre = bar.points.front();
  const QuenchedPoint& surface = bar.points.back();
  EXPECT_LT(centre.position_m, surface.position_m);
  EXPECT_GT(surface.hardness.hv, centre.hardness.hv + 20.0);
  EXPECT_GT(centre.cooling.t8_5_s, surface.cooling.t8_5_s);
  for (const QuenchedPoint& p : bar.points) {
    const ProductFractions& f = p.products;
    EXPECT_NEAR(f.ferrite + f.pearlite + f.bainite + f.martensite + f.retained_austenite, 1.0,
                1e-12);
  }
}

TEST(QuenchSection, ABarCoolsFasterThanAPlateOfItsThickness) {
  const QuenchedSection bar = quench_section(Request(SectionShape::round_bar, 0.100, 1000.0));
  const QuenchedSection plate = quench_section(Request(SectionShape::plate, 0.100, 1000.0));
  EXPECT_LT(bar.points.front().cooling.t8_5_s, plate.points.front().cooling.t8_5_s);
  EXPECT_GE(bar.points.front().hardness.hv, plate.points.front().hardness.hv);
}

TEST(QuenchSection, TheHistoriesHoldEveryCellAtEveryStep) {
  const QuenchedSection section = quench_section(Request(SectionShape::plate, 0.020, 3000.0));
  const Table table = section_histories_table(section);
  ASSERT_EQ(table.columns.size(), 13u);
  EXPECT_EQ(table.columns[0], "time_s");
  EXPECT_EQ(table.rows.size(), section.histories.time_s.size());
  EXPECT_EQ(std::get<double>(table.rows.front()[1]), 850.0);
  EXPECT_LT(std::get<double>(table.rows.back()[12]), 100.0);
}

TEST(QuenchSection, RefusesASectionItCannotSolve) {
  SectionRequest request = Request(SectionShape::round_bar, 0.0, 1000.0);
  EXPECT_THROW(quench_section(request), Error);
  request = Request(SectionShape::round_bar, 0.05, 1000.0);
  request.quench.medium.medium_C = 90.0;  // the end at 100 C lies too near it
  EXPECT_THROW(quench_section(request), Error);
  request = Request(SectionShape::round_bar, 0.05, 1000.0);
  request.cells = 0;
  EXPECT_THROW(quench_section(request), Error);
}

}  // namespace
}  // namespace ferrokin
