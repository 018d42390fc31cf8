// The SVG plots: well-formed XML with the curves, lines, labels and legend a
// reader expects, and drawable by a real renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <ferrokin/cct.hpp>
#include <ferrokin/svg.hpp>
#include <ferrokin/table.hpp>
#include <ferrokin/ttt.hpp>

#include "diagrams/svg_document.hpp"
#include "support/run_folder.hpp"
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

using testing::parse_xml;
using testing::XmlDocument;

const Steel kSteel{{0.4, 0, 2.0, 0, 0, 0, 0}, 50};

TttDiagram DefaultTtt() {
  TttRequest request;
  request.steel = kSteel;
  return ttt(request);
}

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts) {
    if (t.find(part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Each decade of the time axis has its label "10" with the exponent raised.
std::vector<std::string> DecadeLabels(const XmlDocument& svg) {
  return svg.texts("x-tick");
}

TEST(TttSvg, IsWellFormedWithOneCurvePerFractionAndTheMarkedTemperatures) {
  const TttDiagram diagram = DefaultTtt();
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  ASSERT_FALSE(svg.elements.empty());
  EXPECT_EQ(svg.elements.front().name, "svg");
  EXPECT_EQ(svg.elements.front().attribute("version"), "1.1");
  EXPECT_EQ(svg.elements.front().attribute("xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_TRUE(svg.all("script").empty());
  EXPECT_TRUE(svg.all("image").empty());

  const auto curves = svg.all("path", "curve");
  ASSERT_EQ(curves.size(), 3u);
  for (const auto* curve : curves) {
    EXPECT_EQ(curve->attribute("d").rfind("M", 0), 0u);
  }
  EXPECT_EQ(svg.all("line", "ms-line").size(), 1u);
  EXPECT_EQ(svg.all("line", "bs-line").size(), 1u);
  EXPECT_EQ(svg.all("circle", "nose").size(), 1u);
  EXPECT_EQ(svg.all("rect", "below-ms").size(), 1u);

  EXPECT_EQ(svg.texts("x-label"), std::vector<std::string>{"Time (s)"});
  EXPECT_EQ(svg.texts("y-label"), std::vector<std::string>{"Temperature (\u00b0C)"});
  EXPECT_EQ(svg.texts("ms-line-label"), std::vector<std::string>{"Ms 298.4 \u00b0C"});
  EXPECT_EQ(svg.texts("bs-line-label"), std::vector<std::string>{"Bs 462.3 \u00b0C"});
  const auto title = svg.texts("title");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title.front(), "TTT diagram of bainite: 0.4 C, 2 Mn (wt%), grain size 50 \u00b5m");

  // The times run from about 20 s to about 3000 s: decades 10^1 to 10^4.
  EXPECT_EQ(DecadeLabels(svg), (std::vector<std::string>{"101", "102", "103", "104"}));
  const auto y_ticks = svg.texts("y-tick");
  EXPECT_EQ(y_ticks.front(), "200");
  EXPECT_EQ(y_ticks.back(), "700");

  const auto legend = svg.texts("legend-text");
  for (const char* entry : {"0.01", "0.5", "0.99", "Ms 298.4 \u00b0C", "below Ms"}) {
    EXPECT_TRUE(Contains(legend, entry)) << entry;
  }
}

TEST(TttSvg, AGridWithoutBainiteHasEmptyCurvesAndNoBsLine) {
  TttRequest request;
  request.steel = kSteel;
  request.grid = {500, 700, 10};
  request.fractions = {0.1, 0.9};
  const XmlDocument svg = parse_xml(ttt_svg(ttt(request)));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  const auto curves = svg.all("path", "curve");
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->attribute("d"), "");
  EXPECT_TRUE(svg.all("line", "bs-line").empty());
  EXPECT_TRUE(svg.all("circle", "nose").empty());
  // Ms (298 C) lies below the plot: no line and no shade, but named.
  EXPECT_TRUE(svg.all("line", "ms-line").empty());
  EXPECT_TRUE(svg.all("rect", "below-ms").empty());
  EXPECT_TRUE(Contains(svg.texts("legend-note"), "Ms 298.4 \u00b0C (off the plot)"));
}

TEST(TttSvg, TimesOffTheLogAxisBreakTheCurvesAndAreNamed) {
  TttRequest request;
  request.steel = {{1.2, 0, 0, 0, 0, 0, 0}, 20};
  const TttDiagram diagram = ttt(request);
  ASSERT_GT(diagram.times_outside_plot(), 0);
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  for (const auto* curve : svg.all("path", "curve")) {
    EXPECT_EQ(curve->attribute("d").find("nan"), std::string::npos);
    EXPECT_EQ(curve->attribute("d").find("inf"), std::string::npos);
    EXPECT_EQ(curve->attribute("d").find("-"), std::string::npos);  // all inside the canvas
  }
  EXPECT_TRUE(Contains(svg.texts("legend-note"),
                       std::to_string(diagram.times_outside_plot()) + " times not positive"));
}

TEST(CctSvg, CoolingCurvesFractionCurvesMsAndTheCriticalTime) {
  CctRequest request;
  request.steel = kSteel;
  request.cooling_times = {10, 1000, 30000};
  request.fractions = {0.05, 0.5};
  const CctDiagram diagram = cct(request);
  ASSERT_EQ(diagram.critical.kind, CriticalCooling::Kind::bracketed);
  const XmlDocument svg = parse_xml(cct_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  EXPECT_EQ(svg.all("path", "cooling").size(), 3u);
  EXPECT_EQ(svg.all("path", "curve").size(), 2u);
  EXPECT_EQ(svg.all("line", "ms-line").size(), 1u);
  EXPECT_EQ(svg.all("line", "critical-line").size(), 1u);
  EXPECT_EQ(svg.texts("critical-line-label"),
            std::vector<std::string>{"critical cooling time 10 s"});
  EXPECT_EQ(svg.texts("x-label"), std::vector<std::string>{"Time (s)"});
  EXPECT_EQ(svg.texts("y-label"), std::vector<std::string>{"Temperature (\u00b0C)"});
  // From two decades below the fastest cooling to the slowest.
  EXPECT_EQ(DecadeLabels(svg).front(), "10-1");
  EXPECT_EQ(DecadeLabels(svg).back(), "105");
  const auto tags = svg.texts("tag");
  EXPECT_EQ(tags, (std::vector<std::string>{"10 s", "1000 s", "30000 s"}));
}

TEST(XmlEscape, TheFiveSpecialCharacters) {
  EXPECT_EQ(xml_escape("a<b & 'c' > \"d\""), "a&lt;b &amp; &apos;c&apos; &gt; &quot;d&quot;");
}

// Rendering proves more than parsing: rsvg-convert must draw the file.
TEST(SvgRendering, RsvgConvertDrawsBothDiagrams) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert (Debian package librsvg2-bin) is not installed";
  }
  CctRequest cct_request;
  cct_request.steel = kSteel;
  cct_request.cooling_times = {10, 1000};
  const testing::RunFolder folder;
  folder.lay("ttt.svg", ttt_svg(DefaultTtt()));
  folder.lay("cct.svg", cct_svg(cct(cct_request)));
  for (const char* name : {"ttt", "cct"}) {
    const auto svg = folder.path() / (std::string(name) + ".svg");
    const auto png = folder.path() / (std::string(name) + ".png");
    const std::string command =
        "rsvg-convert -o '" + png.string() + "' '" + svg.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
    const std::string image = testing::slurp(png);
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The IHDR chunk: width and height, big-endian, at bytes 16 and 20.
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(image[at]) << 24) |
             (static_cast<unsigned char>(image[at + 1]) << 16) |
             (static_cast<unsigned char>(image[at + 2]) << 8) |
             static_cast<unsigned char>(image[at + 3]);
    };
    EXPECT_EQ(be32(16), 980u);
    EXPECT_EQ(be32(20), 620u);
    // A drawn plot compresses to far more than a blank canvas.
    EXPECT_GT(image.size(), 20000u) << name;
  }
}

}  // namespace
}  // namespace ferrokin
