// A quenched round bar or plate: every cell followed, its heat released, the
// surface cooling first.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/model/error.hpp>

namespace ferrokin {
namespace {

// The contents come first, then the grain size, the same values as in the end-quench tests.
const Steel k42CrMo4{{0.42, 0.25, 0.75, 0.0, 0.22, 1.05, 0.0}, 28.3};

// The size is the bar's diameter or the plate's thickness. What is not set here keeps its default,
// and the twelve cells fix the index 11 used below for the last one.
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
  // Points run from the centre outwards, which the position check below confirms before the two
  // ends are compared.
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
  // Size and heat transfer are equal, so shape alone decides: a 0.100 m bar has 4/d = 40 m2 of
  // surface per m3, a plate cooled on both faces 2/t = 20.
  const QuenchedSection bar = quench_section(Request(SectionShape::round_bar, 0.100, 1000.0));
  const QuenchedSection plate = quench_section(Request(SectionShape::plate, 0.100, 1000.0));
  EXPECT_LT(bar.points.front().cooling.t8_5_s, plate.points.front().cooling.t8_5_s);
  // Equality is allowed, since a faster cooling need not change the products.
  EXPECT_GE(bar.points.front().hardness.hv, plate.points.front().hardness.hv);
}

TEST(QuenchSection, TheHistoriesHoldEveryCellAtEveryStep) {
  const QuenchedSection section = quench_section(Request(SectionShape::plate, 0.020, 3000.0));
  const std::vector<std::string> names = section_history_names(section);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names.front().substr(0, 2), "x_");
  std::ostringstream out;
  write_histories_csv(out, names, section.histories);
  const std::string text = out.str();
  // Lines end in CRLF, so the text before the first '\r' is the header: the time column, then the
  // cell names joined by commas in their order.
  EXPECT_EQ(
      text.substr(0, text.find('\r')), "time_s," + [&] {
        std::string joined;
        for (const std::string& n : names) {
          joined += (joined.empty() ? "" : ",") + n;
        }
        return joined;
      }());
  // Every line ends in '\n', the header too, so the count is one more than the number of times.
  const std::size_t rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(rows, section.histories.time_s.size() + 1);
  // The last cell starts at the request's default temperature, which the helper leaves alone.
  EXPECT_EQ(section.histories.temperature_C[11].front(), 850.0);
  EXPECT_LT(section.histories.temperature_C[11].back(), 100.0);
}

TEST(QuenchSection, RefusesASectionItCannotSolve) {
  // The request is built anew for each case, so that one bad value at a time causes the error.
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
