// The plots drawn by a real renderer: rsvg-convert must draw them, and no
// title, legend, label or note may reach beyond the canvas.
//
// The margin check needs no image decoder: the document is drawn on a page
// larger by a blank margin all round, the canvas itself then painted over in
// white. That page is the same PNG, byte for byte, as the page with only the
// white canvas on it exactly when nothing was drawn in the margin; the same
// renderer encodes the same pixels the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/svg.hpp>

#include "diagrams/plot_cases.hpp"
#include "diagrams/svg_document.hpp"
#include "support/run_folder.hpp"

namespace ferrokin {
namespace {

using testing::parse_xml;
using testing::PlotSteel;
using testing::RunFolder;

constexpr double kMargin = 40.0;  // user units

bool HaveRenderer() {
  return std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
}

#define SKIP_WITHOUT_RENDERER()                                                    \
  if (!HaveRenderer()) {                                                           \
    GTEST_SKIP() << "rsvg-convert (Debian package librsvg2-bin) is not installed"; \
  }

// The PNG rsvg-convert draws of `svg`, or nothing where it fails.
std::optional<std::string> Render(const RunFolder& folder, const std::string& name,
                                  const std::string& svg) {
  folder.lay(name + ".svg", svg);
  const auto png = folder.path() / (name + ".png");
  const std::string command = "rsvg-convert -o '" + png.string() + "' '" +
                              (folder.path() / (name + ".svg")).string() + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    return std::nullopt;
  }
  return testing::slurp(png);
}

struct Canvas {
  double width = 0.0;
  double height = 0.0;
};

Canvas CanvasOf(const std::string& svg) {
  const testing::XmlDocument document = parse_xml(svg);
  if (!document.well_formed || document.elements.empty()) {
    return {};
  }
  const testing::XmlElement& root = document.elements.front();
  return {std::stod(root.attribute("width")), std::stod(root.attribute("height"))};
}

std::string PageOpening(const Canvas& canvas) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         std::to_string(canvas.width + 2 * kMargin) + "\" height=\"" +
         std::to_string(canvas.height + 2 * kMargin) + "\">\n";
}

std::string WhiteCanvas(const Canvas& canvas) {
  return "<rect x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(kMargin) +
         "\" width=\"" + std::to_string(canvas.width) + "\" height=\"" +
         std::to_string(canvas.height) + "\" fill=\"#ffffff\"/>\n";
}

// Whether anything of the document `svg` is drawn outside its canvas; a
// failure to render is a test failure. With `keep`, a page with ink in the
// margin is kept in the test's temporary folder to be looked at.
bool InkOutsideTheCanvas(const RunFolder& folder, const std::string& name, const std::string& svg,
                         bool keep = false) {
  const Canvas canvas = CanvasOf(svg);
  EXPECT_GT(canvas.width, 0.0) << name;
  EXPECT_GT(canvas.height, 0.0) << name;
  // The document as a nested svg moved into the page, nothing of it clipped.
  std::string inner = svg.substr(svg.find("<svg"));
  inner.insert(4, " x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(kMargin) +
                      "\" overflow=\"visible\"");
  const std::string page = PageOpening(canvas) + inner + WhiteCanvas(canvas) + "</svg>\n";
  const auto drawn = Render(folder, name, page);
  const auto blank =
      Render(folder, name + "-blank", PageOpening(canvas) + WhiteCanvas(canvas) + "</svg>\n");
  EXPECT_TRUE(drawn && blank) << name << ": rsvg-convert failed";
  const bool ink = drawn && blank && *drawn != *blank;
  if (ink && keep) {
    const std::string kept = ::testing::TempDir() + name + "-in-margin.svg";
    std::ofstream(kept) << page;
    std::cerr << name << ": ink outside the canvas; the page is kept as " << kept << "\n";
  }
  return ink;
}

TEST(SvgRendering, RsvgConvertDrawsBothDiagrams) {
  SKIP_WITHOUT_RENDERER();
  TttRequest ttt_request;
  ttt_request.steel = testing::kTypicalSteels[1].steel;
  CctRequest cct_request;
  cct_request.steel = testing::kTypicalSteels[1].steel;
  cct_request.cooling_times = {10, 1000};
  const RunFolder folder;
  for (const auto& [name, svg] :
       {std::pair<std::string, std::string>{"ttt", ttt_svg(ttt(ttt_request))},
        {"cct", cct_svg(cct(cct_request))}}) {
    const auto image = Render(folder, name, svg);
    ASSERT_TRUE(image) << name;
    ASSERT_GT(image->size(), 24u);
    EXPECT_EQ(image->substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The IHDR chunk: width and height, big-endian, at bytes 16 and 20.
    auto be32 = [&](std::size_t at) {
      return (static_cast<std::uint32_t>(static_cast<unsigned char>((*image)[at])) << 24) |
             (static_cast<std::uint32_t>(static_cast<unsigned char>((*image)[at + 1])) << 16) |
             (static_cast<std::uint32_t>(static_cast<unsigned char>((*image)[at + 2])) << 8) |
             static_cast<std::uint32_t>(static_cast<unsigned char>((*image)[at + 3]));
    };
    const Canvas canvas = CanvasOf(svg);
    EXPECT_EQ(be32(16), static_cast<std::uint32_t>(std::ceil(canvas.width))) << name;
    EXPECT_EQ(be32(20), static_cast<std::uint32_t>(std::ceil(canvas.height))) << name;
    // A drawn plot compresses to far more than a blank canvas.
    EXPECT_GT(image->size(), 20000u) << name;
  }
}

TEST(SvgRendering, TheMarginCheckSeesInkThatLeavesTheCanvas) {
  SKIP_WITHOUT_RENDERER();
  const RunFolder folder;
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"200.00\" "
      "height=\"100.00\" viewBox=\"0 0 200.00 100.00\">\n"
      "<rect x=\"0\" y=\"0\" width=\"200.00\" height=\"100.00\" fill=\"#ffffff\"/>\n";
  const std::string inside =
      "<text x=\"10\" y=\"50\" font-family=\"sans-serif\" font-size=\"12\">inside</text>\n";
  EXPECT_FALSE(InkOutsideTheCanvas(folder, "inside", head + inside + "</svg>\n"));
  // Text running off the right edge, a title above the top, a rotated label
  // past the left edge, a line below the bottom.
  for (const std::string& outside :
       {std::string("<text x=\"150\" y=\"50\" font-family=\"sans-serif\" font-size=\"12\">"
                    "running off the edge</text>\n"),
        std::string("<text x=\"100\" y=\"4\" font-family=\"sans-serif\" font-size=\"17\" "
                    "text-anchor=\"middle\">Title</text>\n"),
        std::string("<text x=\"8\" y=\"50\" font-family=\"sans-serif\" font-size=\"15\" "
                    "text-anchor=\"middle\" transform=\"rotate(-90 8 50)\">"
                    "a long rotated label of the y axis</text>\n"),
        std::string(
            "<line x1=\"0\" y1=\"100.5\" x2=\"200\" y2=\"100.5\" stroke=\"#000000\"/>\n")}) {
    EXPECT_TRUE(InkOutsideTheCanvas(folder, "outside", head + inside + outside + "</svg>\n"))
        << outside;
  }
}

// Every plot, the crowded ones too, inside its canvas.
struct PlotCase {
  std::string name;
  std::string svg;
};

std::vector<PlotCase> Plots() {
  std::vector<PlotCase> plots;
  for (const PlotSteel& s : testing::kTypicalSteels) {
    TttRequest ttt_request;
    ttt_request.steel = s.steel;
    CctRequest cct_request;
    cct_request.steel = s.steel;
    plots.push_back({std::string(s.name) + "-ttt", ttt_svg(ttt(ttt_request))});
    plots.push_back({std::string(s.name) + "-cct", cct_svg(cct(cct_request))});
  }
  // The longest title, many fractions of the specimen, exact searches with
  // their notes, measured points at the corners of the plot with long labels.
  const std::vector<MeasuredPoint> measured{
      {-200, 1e-3, "the coldest and quickest point of all, with a label that goes on and on"},
      {1500, 1e7, "the hottest and slowest point of all, with a label that goes on and on"},
      {-200, 1e7, "Supercalifragilisticexpialidocious-dilatometer-specimen-label-without-blanks"},
      {1500, 1e-3, "hot & quick"},
      {600, 10,
       "a label longer than the plot is wide: it has to be broken into lines to stay "
       "inside the plot, and it goes on well past any reasonable length"},
      {450, 0, "at no time"}};
  TttRequest ttt_request;
  ttt_request.steel = testing::kLongestSteel.steel;
  ttt_request.grid = {-200, 1500, 5};
  ttt_request.fraction_of = FractionOf::specimen;
  ttt_request.fractions = {0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.99};
  plots.push_back({"longest-ttt", ttt_svg(ttt(ttt_request), measured)});
  CctRequest cct_request;
  cct_request.steel = testing::kLongestSteel.steel;
  cct_request.search = Search::exact;
  cct_request.start_C = 1234.567;
  cct_request.finish_C = -123.456;
  cct_request.cooling_times = {0.123456, 1.5, 12.345, 123.456, 1234.56, 12345.6, 123456};
  cct_request.fractions = ttt_request.fractions;
  cct_request.fraction_of = FractionOf::attainable;
  plots.push_back({"longest-cct", cct_svg(cct(cct_request), measured)});
  return plots;
}

TEST(SvgRendering, NothingIsDrawnOutsideTheCanvas) {
  SKIP_WITHOUT_RENDERER();
  const RunFolder folder;
  for (const PlotCase& plot : Plots()) {
    EXPECT_FALSE(InkOutsideTheCanvas(folder, plot.name, plot.svg, true))
        << plot.name << " draws outside its canvas";
  }
}

}  // namespace
}  // namespace ferrokin
