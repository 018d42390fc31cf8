// The SVG plots: well-formed XML with the curves, lines, labels, legend and
// notes a reader needs to read them rightly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/text.hpp>

#include "diagrams/plot_cases.hpp"
#include "diagrams/svg_document.hpp"
#include "dialogue/console.hpp"
#include "dialogue/pelmread.hpp"
#include "editions/edition.hpp"
#include "records/record_sink.hpp"
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

using testing::kNoseSteel;
using testing::kTypicalSteels;
using testing::parse_xml;
using testing::PlotSteel;
using testing::XmlDocument;
using testing::XmlElement;

const Steel kSteel{{0.4, 0, 2.0, 0, 0, 0, 0}, 50};

// Only the phases and the steel are set, so grid and fractions are the request's defaults. Tests
// that expect three curves, or the legend entries 0.01, 0.5 and 0.99, lean on those defaults
// through this helper.
TttDiagram DefaultTtt(const Steel& steel = kSteel) {
  TttRequest request;
  request.phases = Phases::bainite;
  request.steel = steel;
  return ttt(request);
}

// The cooling times, the fractions and the start and finish temperatures stay at the request's
// defaults. A test that needs particular coolings builds its own CctRequest instead.
CctDiagram DefaultCct(const Steel& steel = kSteel) {
  CctRequest request;
  request.phases = Phases::bainite;
  request.steel = steel;
  return cct(request);
}

// The phrase must lie within a single entry: one that is spread over two entries is not found. An
// empty list gives false, which is why the negative checks also hold for a plot with no such text
// at all.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts) {
    if (t.find(part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Used for failure messages, so that a missed phrase is shown beside the texts that were really
// there.
std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) {
    all += t + " | ";
  }
  return all;
}

// std::stod throws when the attribute holds no number, so a missing coordinate ends the test with
// an exception instead of passing as zero. The pointer is not checked here: callers first assert
// that the element was found.
double Number(const XmlElement* element, const std::string& key) {
  return std::stod(element->attribute(key));
}

// The points of a path's "M x,y L x,y ..." data.
std::vector<std::pair<double, double>> PathPoints(const std::string& d) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(d);
  std::string token;
  while (in >> token) {
    // Every token that carries a point has its command letter glued to the x value. Tokens without
    // a comma hold no point and are skipped.
    const auto comma = token.find(',');
    if (comma == std::string::npos) {
      continue;  // "Z"
    }
    // The letter at index 0 is dropped. In "M12.50,30.00" the comma is at index 6, so substr(1, 5)
    // gives "12.50" and the rest after the comma gives "30.00". A pair without a letter would lose
    // its first digit. Whether the letter was M or L is not kept, so breaks in a curve do not show
    // in the result.
    points.emplace_back(std::stod(token.substr(1, comma - 1)), std::stod(token.substr(comma + 1)));
  }
  return points;
}

// The plot's scales read back from its tick labels.
class Scales {
 public:
  // Takes the first and last tick of each axis as two fixed points and lets y() and x()
  // interpolate between them. The plot therefore needs at least two ticks per axis, in ascending
  // order and with different values. Reading the scale from the picture keeps the expected
  // coordinates independent of the writer's own arithmetic.
  explicit Scales(const XmlDocument& svg) {
    const auto y_ticks = svg.all("text", "y-tick");
    const auto x_ticks = svg.all("text", "x-tick");
    const auto x_texts = svg.texts("x-tick");
    // The 4 is how far a label's baseline sits below the height of its tick, as SVG's y grows
    // downwards. It has to match the offset the writer uses, or every expected y would be shifted.
    low_ = {std::stod(y_ticks.front()->text), Number(y_ticks.front(), "y") - 4};
    high_ = {std::stod(y_ticks.back()->text), Number(y_ticks.back(), "y") - 4};
    // A tick's text is "10" with the exponent straight after it, so substr(2) leaves the exponent:
    // "103" gives 3 and "10-1" gives -1. The value stored is thus the logarithm of the time, not
    // the time in seconds.
    first_ = {std::stod(x_texts.front().substr(2)), Number(x_ticks.front(), "x")};
    last_ = {std::stod(x_texts.back().substr(2)), Number(x_ticks.back(), "x")};
  }
  // Linear in temperature. With ticks from 280 to 520, 400 °C gives (400 - 280) / (520 - 280) =
  // 0.5, halfway up the axis. The coordinate falls as the temperature rises, which the signed
  // difference of the two ends takes care of.
  double y(double celsius) const {
    return low_.second +
           (celsius - low_.first) / (high_.first - low_.first) * (high_.second - low_.second);
  }
  // Linear in the logarithm of the time, so the time must be positive. With ticks from 10^1 to
  // 10^4, 100 s gives (2 - 1) / (4 - 1), one third of the way along the axis.
  double x(double seconds) const {
    return first_.second + (std::log10(seconds) - first_.first) / (last_.first - first_.first) *
                               (last_.second - first_.second);
  }

 private:
  // For the two x ends the value is the power of ten, for the two y ends it is the temperature in
  // °C.
  std::pair<double, double> low_, high_, first_, last_;  // (value, coordinate)
};

// Coordinates are written with two decimals.
constexpr double kCoordinate = 0.011;

// The pattern of most tests here: compute a diagram, write it as SVG, parse that text again and
// look elements up by tag and class. Well-formedness is an ASSERT because the lookups that follow
// mean nothing on a document that did not parse.
TEST(TttSvg, IsWellFormedWithOneCurvePerFractionAndTheMarkedTemperatures) {
  const TttDiagram diagram = DefaultTtt();
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  ASSERT_FALSE(svg.elements.empty());
  EXPECT_EQ(svg.elements.front().name, "svg");
  EXPECT_EQ(svg.elements.front().attribute("version"), "1.1");
  EXPECT_EQ(svg.elements.front().attribute("xmlns"), "http://www.w3.org/2000/svg");
  // The picture must stand by itself: no code to run and no embedded or linked bitmap.
  EXPECT_TRUE(svg.all("script").empty());
  EXPECT_TRUE(svg.all("image").empty());

  const auto curves = svg.all("path", "curve");
  ASSERT_EQ(curves.size(), 3u);
  for (const auto* curve : curves) {
    // rfind with start position 0 can only match at the very beginning, so this is a starts-with
    // test. An empty path gives npos and fails, so each curve must hold at least one point.
    EXPECT_EQ(curve->attribute("d").rfind("M", 0), 0u);
    // An absent attribute reads as an empty string here, so this says the curve is drawn solid.
    EXPECT_EQ(curve->attribute("stroke-dasharray"), "");  // within the kinetic law's range
  }
  EXPECT_EQ(svg.all("line", "ms-line").size(), 1u);
  EXPECT_EQ(svg.all("line", "bs-line").size(), 1u);
  // The default grid starts at 295 C, below Ms: that row is shaded.
  EXPECT_EQ(svg.all("rect", "below-ms").size(), 1u);

  EXPECT_EQ(svg.texts("x-label"), std::vector<std::string>{plot_text("time_axis")});
  EXPECT_EQ(svg.texts("y-label"), std::vector<std::string>{plot_text("temperature_axis")});
  EXPECT_EQ(svg.texts("ms-line-label"), std::vector<std::string>{"Ms of the steel 298.4 \u00b0C"});
  EXPECT_EQ(svg.texts("bs-line-label"), std::vector<std::string>{"Bs 462.3 \u00b0C"});
  const auto title = svg.texts("title");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title.front(), "TTT diagram of bainite: 0.4 C, 2 Mn (wt%), grain size 50 \u00b5m");

  // The times run from about 30 s to about 3000 s: decades 10^1 to 10^4.
  EXPECT_EQ(svg.texts("x-tick"), (std::vector<std::string>{"101", "102", "103", "104"}));
  // The grid runs from Ms, rounded down to the step (295 C), to 515 C.
  const auto y_ticks = svg.texts("y-tick");
  // The axis ends on ticks that enclose the grid: 295 goes down to 280 and 515 goes up to 520.
  EXPECT_EQ(y_ticks.front(), "280");
  EXPECT_EQ(y_ticks.back(), "520");

  const auto legend = svg.texts("legend-text");
  for (const char* entry :
       {"0.01", "0.5", "0.99", "Ms of the steel 298.4 \u00b0C (fit 413 to 773 K)",
        "Bs 462.3 \u00b0C", "below Ms"}) {
    EXPECT_TRUE(Contains(legend, entry)) << entry << " in " << Joined(legend);
  }
}

TEST(TttSvg, AGridWithoutBainiteHasEmptyCurvesAndNoBsLine) {
  TttRequest request;
  request.phases = Phases::bainite;
  request.steel = kSteel;
  // From 500 to 700 °C in steps of 10, wholly above the Bs of 462.3 °C, so no row of the grid
  // forms bainite.
  request.grid = {500, 700, 10};
  request.fractions = {0.1, 0.9};
  const XmlDocument svg = parse_xml(ttt_svg(ttt(request)));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  const auto curves = svg.all("path", "curve");
  // A fraction keeps its path element even when there is nothing to draw, so the number of curves
  // still equals the number of fractions, here two.
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->attribute("d"), "");
  EXPECT_TRUE(svg.all("line", "bs-line").empty());
  EXPECT_TRUE(svg.all("circle", "nose").empty());
  // Ms (298 C) and Bs (462 C) lie below the plot: no lines and no shade, but named.
  EXPECT_TRUE(svg.all("line", "ms-line").empty());
  EXPECT_TRUE(svg.all("rect", "below-ms").empty());
  const auto notes = svg.texts("legend-note");
  EXPECT_TRUE(Contains(notes, "Ms of the steel 298.4 \u00b0C (fit 413 to 773 K), below the plot"))
      << Joined(notes);
  EXPECT_TRUE(Contains(notes, "Bs 462.3 \u00b0C, off the plot")) << Joined(notes);
  EXPECT_TRUE(Contains(notes, "No nose: no time to 0.1 above Ms")) << Joined(notes);
}

TEST(TttSvg, TimesOffTheLogAxisBreakTheCurvesAndAreNamed) {
  TttRequest request;
  request.phases = Phases::bainite;
  // 1.2 % carbon takes the steel out of the range of the kinetic law, which is what yields times
  // that a log axis cannot show.
  request.steel = {{1.2, 0, 0, 0, 0, 0, 0}, 20};
  const TttDiagram diagram = ttt(request);
  // Guards the premise: if every time could be plotted, the checks below would prove nothing about
  // breaks in the curves.
  ASSERT_GT(diagram.times_outside_plot(), 0);
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  for (const auto* curve : svg.all("path", "curve")) {
    EXPECT_EQ(curve->attribute("d").find("nan"), std::string::npos);
    EXPECT_EQ(curve->attribute("d").find("inf"), std::string::npos);
    // A minus sign in the path data would mean a coordinate left of or above the canvas, whose
    // origin is the top left corner.
    EXPECT_EQ(curve->attribute("d").find("-"), std::string::npos);  // all inside the canvas
    // Beyond the kinetic law's carbon range the curves are dashed ...
    EXPECT_NE(curve->attribute("stroke-dasharray"), "");
  }
  EXPECT_TRUE(Contains(svg.texts("legend-note"),
                       std::to_string(diagram.times_outside_plot()) + " times not positive"));
  // ... and a note in bold says why.
  EXPECT_TRUE(Contains(svg.texts("note-emphasis"), "beyond the kinetic law's range"));
}

TEST(TttSvg, RowsBelowMsAppearShadedUpToMsWhenAskedFor) {
  TttRequest request;
  request.phases = Phases::bainite;
  request.steel = kSteel;
  // Only the lower end of the grid is moved. At 200 °C it lies well below the Ms of 298.4 °C, so
  // the diagram has rows on both sides of Ms.
  request.grid.from_C = 200.0;
  const TttDiagram diagram = ttt(request);
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  const auto shade = svg.all("rect", "below-ms");
  ASSERT_EQ(shade.size(), 1u);
  const auto frame = svg.all("rect", "frame");
  ASSERT_EQ(frame.size(), 1u);
  const Scales scales(svg);
  // From Ms down to the bottom of the plot.
  EXPECT_NEAR(Number(shade[0], "y"), scales.y(diagram.ms_C), kCoordinate);
  // A rectangle's y is its top edge, so y plus height is the bottom. The shade and the frame must
  // share it, or a strip would stay unshaded under the lowest row.
  EXPECT_NEAR(Number(shade[0], "y") + Number(shade[0], "height"),
              Number(frame[0], "y") + Number(frame[0], "height"), kCoordinate);
  EXPECT_EQ(svg.texts("y-tick").front(), "200");
  EXPECT_TRUE(Contains(svg.texts("legend-text"), "below Ms: martensite forms first"));
}

// The typical steels and one with a nose, default TTT and CCT diagrams.
class PlottedSteel : public ::testing::TestWithParam<PlotSteel> {};

// Checks both outcomes with one body: the diagram itself says whether it has a nose, and the
// picture must then show either the circle and its legend entry or the note that explains its
// absence, not both.
TEST_P(PlottedSteel, TheNoseIsMarkedOnlyWhereTheDiagramHasOne) {
  const TttDiagram diagram = DefaultTtt(GetParam().steel);
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  const auto nose = svg.all("circle", "nose");
  const auto notes = svg.texts("legend-note");
  if (diagram.nose) {
    ASSERT_EQ(nose.size(), 1u);
    const Scales scales(svg);
    // The circle's centre is compared with the diagram's own time and temperature, passed through
    // the scales read from the ticks, so a marker that is present but misplaced fails too.
    EXPECT_NEAR(Number(nose[0], "cx"), scales.x(diagram.nose->time), kCoordinate);
    EXPECT_NEAR(Number(nose[0], "cy"), scales.y(diagram.nose->temperature_C), kCoordinate);
    EXPECT_TRUE(Contains(svg.texts("legend-text"),
                         "nose " + fixed_text(diagram.nose->temperature_C, 1) + " \u00b0C"));
    EXPECT_FALSE(Contains(notes, "No nose"));
    return;
  }
  EXPECT_TRUE(nose.empty());
  // Without a nose the note quotes the shortest time instead, so that time must exist before it is
  // dereferenced for the expected text.
  ASSERT_TRUE(diagram.shortest);
  EXPECT_TRUE(Contains(notes, "No nose between Ms and Bs: the shortest time to 0.01, " +
                                  significant_text(diagram.shortest->time, 3) + " s, lies at " +
                                  fixed_text(diagram.shortest->temperature_C, 1) + " \u00b0C"))
      << Joined(notes);
}

TEST_P(PlottedSteel, TheCurvesPassOnlyThroughUsableTimes) {
  const TttDiagram diagram = DefaultTtt(GetParam().steel);
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  const auto curves = svg.all("path", "curve");
  ASSERT_EQ(curves.size(), diagram.request.fractions.size());
  const Scales scales(svg);
  // One index serves three lists: the drawn curves, the requested fractions and the times within
  // each row. The size check above the loop makes sure that they match.
  for (std::size_t f = 0; f < curves.size(); ++f) {
    std::vector<std::pair<double, double>> expected;
    for (const TttRow& row : diagram.rows) {
      // The times are read only from rows that form bainite. Other rows get NaN, which fails the
      // comparison with zero below and so drops out like any unusable time.
      const double t = row.bainite ? row.times[f] : std::nan("");
      // Zero, negative, infinite and NaN times have no place on a logarithmic axis. The curve must
      // leave out exactly these points.
      if (t > 0.0 && std::isfinite(t)) {
        expected.emplace_back(scales.x(t), scales.y(row.temperature_C));
      }
    }
    const auto drawn = PathPoints(curves[f]->attribute("d"));
    // The counts are compared first because the loop indexes both lists. The points come in the
    // order of the grid's rows, so a missing or extra point shows here and a shifted one in the
    // loop.
    ASSERT_EQ(drawn.size(), expected.size()) << diagram.request.fractions[f];
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_NEAR(drawn[i].first, expected[i].first, kCoordinate);
      EXPECT_NEAR(drawn[i].second, expected[i].second, kCoordinate);
    }
  }
}

TEST_P(PlottedSteel, TheUFloorIsMarkedWhereTheGridReachesBelowIt) {
  const TttDiagram diagram = DefaultTtt(GetParam().steel);
  const XmlDocument svg = parse_xml(ttt_svg(diagram));
  // The lower end is taken from the diagram's own grid, not from the request, which left it unset.
  // The comparison is strict: a grid that begins exactly at the floor expects no line.
  const bool below = *diagram.grid.from_C < kTemperatureFactorFloor;
  const auto line = svg.all("line", "u-floor-line");
  ASSERT_EQ(line.size(), below ? 1u : 0u) << *diagram.grid.from_C;
  // Comparing the two booleans tests both directions: the legend must explain the floor when the
  // line is drawn and must be silent about it when it is not.
  EXPECT_EQ(Contains(svg.texts("legend-text"),
                     "u floor at 300.0 \u00b0C: below it the curves' "
                     "shape follows the floor"),
            below);
  if (below) {
    EXPECT_NEAR(Number(line[0], "y1"), Scales(svg).y(kTemperatureFactorFloor), kCoordinate);
  }
}

TEST_P(PlottedSteel, EveryDiagramNamesItsMsAndWhatIsNotModelled) {
  const TttDiagram ttt_diagram = DefaultTtt(GetParam().steel);
  const CctDiagram cct_diagram = DefaultCct(GetParam().steel);
  // One expected text, built from the TTT diagram's Ms, is sought in both pictures. That also
  // proves that the CCT plot gives the same Ms for the same steel.
  const std::string ms =
      "Ms of the steel " + fixed_text(ttt_diagram.ms_C, 1) + " \u00b0C (fit 413 to 773 K)";
  for (const std::string& text : {ttt_svg(ttt_diagram), cct_svg(cct_diagram)}) {
    const XmlDocument svg = parse_xml(text);
    ASSERT_TRUE(svg.well_formed) << svg.error;
    EXPECT_TRUE(Contains(svg.texts("legend-text"), ms)) << Joined(svg.texts("legend-text"));
    EXPECT_TRUE(Contains(svg.texts("note"), plot_text("not_modelled_note")));
  }
}

// docs/diagrams.md sets the plots' Ms against the one the isothermal dialogue
// prints, which it fits over 413 K to its own temperature: 294.2 C at 400 C
// for 0.4 C 2 Mn, where the plots draw 298.4 C.
TEST(TttSvg, ThePlotsMsIsTheSteelsNotTheDialoguesAtItsTemperature) {
  // The answers are read in the order the dialogue asks for them: the seven contents of kSteel,
  // its grain size of 50, then the 400 °C hold. They repeat kSteel by hand, so the two must be
  // changed together.
  std::istringstream in("0.4\n0\n2\n0\n0\n0\n0\n50\n400\n0\n");
  NullSink screen;
  Console console{FreeFormReader(in), RecordWriter(screen)};
  const AlloyDialogue dialogue = pelmread(console, edition4(), HeatTreatmentMode::isothermal, 0.0);
  EXPECT_EQ(fixed_text(dialogue.ms_celsius, 1), "294.2");
  const XmlDocument svg = parse_xml(ttt_svg(DefaultTtt()));
  EXPECT_EQ(svg.texts("ms-line-label"), std::vector<std::string>{"Ms of the steel 298.4 \u00b0C"});
}

TEST_P(PlottedSteel, TheCriticalCoolingIsHighlightedWithItsRateAndT85) {
  const CctDiagram diagram = DefaultCct(GetParam().steel);
  const XmlDocument svg = parse_xml(cct_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  EXPECT_TRUE(svg.all("line", "critical-line").empty());  // no vertical time line
  const auto critical = svg.all("path", "critical-cooling");
  const auto others = svg.all("path", "cooling");
  const CriticalCooling::Kind kind = diagram.critical.kind;
  // 0.4 C 2 Mn and the 4340-like steel have their critical cooling between two listed ones.
  const std::string name = GetParam().name;
  if (name == "Like4340" || name == "C04Mn2") {
    ASSERT_EQ(kind, CriticalCooling::Kind::bracketed) << name;
  }
  // Only these two kinds point at a cooling to highlight. For any other kind every run must be
  // drawn as an ordinary cooling curve, and the index of the critical run is not used.
  if (kind != CriticalCooling::Kind::bracketed && kind != CriticalCooling::Kind::longest) {
    EXPECT_TRUE(critical.empty());
    EXPECT_EQ(others.size(), diagram.runs.size());
    return;
  }
  ASSERT_EQ(critical.size(), 1u);
  // The highlighted run is taken out of the ordinary curves rather than drawn twice, so the two
  // classes together still add up to all runs.
  EXPECT_EQ(others.size(), diagram.runs.size() - 1);
  // The highlighted curve is that cooling: it ends at its time and the finish.
  const CctRun& run = diagram.runs[diagram.critical.run];
  const Scales scales(svg);
  const auto points = PathPoints(critical[0]->attribute("d"));
  ASSERT_FALSE(points.empty());
  EXPECT_NEAR(points.back().first, scales.x(run.cooling_time), kCoordinate);
  EXPECT_NEAR(points.back().second, scales.y(diagram.request.finish_C), kCoordinate);
  const CctRequest& request = diagram.request;
  // The rate and t8/5 are worked out from the request's start and finish, the same inputs the
  // legend must reflect, and rounded to three significant digits like the text in the plot.
  const std::string rate =
      significant_text(run.cooling_rate(request.start_C, request.finish_C), 3) + " K/s, t8/5 " +
      significant_text(*t8_5(request.start_C, request.finish_C, run.cooling_time), 3) + " s";
  EXPECT_TRUE(Contains(
      svg.texts("legend-text"),
      (kind == CriticalCooling::Kind::bracketed ? "critical cooling " : "slowest cooling ") +
          shortest_text(run.cooling_time) + " s (" + rate + ")"))
      << Joined(svg.texts("legend-text"));
}

TEST_P(PlottedSteel, OnlyResolvedFractionsAreDrawnAndTheUnresolvedCounted) {
  const CctDiagram diagram = DefaultCct(GetParam().steel);
  const XmlDocument svg = parse_xml(cct_svg(diagram));
  std::size_t reached = 0;
  std::size_t unresolved = 0;
  // A single run outside the law's range makes the whole diagram count as out of range, and then
  // no fraction at all may be marked as reached.
  bool in_range = true;
  for (const CctRun& run : diagram.runs) {
    in_range = in_range && run.kinetics_in_range;
    for (std::size_t f = 0; f < run.reaching.size(); ++f) {
      reached += run.reaching[f] == Reaching::reached ? 1 : 0;
      unresolved += run.reaching[f] == Reaching::unresolved ? 1 : 0;
    }
  }
  EXPECT_EQ(svg.all("circle", "reached").size(), reached);
  if (!in_range) {
    EXPECT_EQ(reached, 0u);
    EXPECT_TRUE(Contains(svg.texts("note-emphasis"),
                         "outside the law's range of validity, so no fraction can be told"));
  } else {
    // The 3 is the number of default fractions, so the total is runs times fractions. With nothing
    // unresolved the sentence must be absent, not written with a count of 0.
    EXPECT_EQ(Contains(svg.texts("note"), std::to_string(unresolved) + " of " +
                                              std::to_string(diagram.runs.size() * 3) +
                                              " fractions of the coolings are unresolved"),
              unresolved > 0);
  }
}

// The lambda makes the steel's name part of each test's name. GoogleTest requires these names to
// be unique and made of letters, digits and underscores. A steel added to kTypicalSteels is not
// picked up until it is listed here.
INSTANTIATE_TEST_SUITE_P(Steels, PlottedSteel,
                         ::testing::Values(kTypicalSteels[0], kTypicalSteels[1], kTypicalSteels[2],
                                           kTypicalSteels[3], kTypicalSteels[4], kNoseSteel),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TttSvg, TheNoseSteelHasItsNoseMarked) {
  // The nose rule above is only proved both ways if one steel has a nose.
  EXPECT_TRUE(DefaultTtt(kNoseSteel.steel).nose);
  // None of the typical steels has a nose, so within the PlottedSteel tests the branch that checks
  // the circle is entered by kNoseSteel alone.
  for (const PlotSteel& s : kTypicalSteels) {
    EXPECT_FALSE(DefaultTtt(s.steel).nose) << s.name;
  }
}

TEST(CctSvg, CoolingCurvesFractionCurvesMsAndWhatEachCoolingLeaves) {
  CctRequest request;
  request.phases = Phases::bainite;
  request.steel = kSteel;
  // The first cooling stays below the first fraction, 0.05, and the second passes it with 9.3 %
  // bainite. The critical cooling is therefore bracketed between 10 s and 1000 s, and the 10 s
  // curve is the one highlighted.
  request.cooling_times = {10, 1000, 30000};
  request.fractions = {0.05, 0.5};
  const CctDiagram diagram = cct(request);
  ASSERT_EQ(diagram.critical.kind, CriticalCooling::Kind::bracketed);
  const XmlDocument svg = parse_xml(cct_svg(diagram));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  EXPECT_EQ(svg.all("path", "cooling").size(), 2u);
  EXPECT_EQ(svg.all("path", "critical-cooling").size(), 1u);
  EXPECT_EQ(svg.all("path", "curve").size(), 2u);
  EXPECT_EQ(svg.all("line", "ms-line").size(), 1u);
  EXPECT_EQ(svg.texts("ms-line-label"), std::vector<std::string>{"Ms of the steel 298.4 \u00b0C"});
  // The drop from start to finish is 830 K, so 10 s gives 83 K/s. From 800 to 500 °C is 300 K, and
  // 300 / 83 gives the 3.61 s.
  EXPECT_TRUE(Contains(svg.texts("legend-text"),
                       "critical cooling 10 s (83 K/s, t8/5 3.61 s): it and faster coolings "
                       "stay below 0.05"));
  EXPECT_EQ(svg.texts("x-label"), std::vector<std::string>{plot_text("time_axis")});
  EXPECT_EQ(svg.texts("y-label"), std::vector<std::string>{plot_text("temperature_axis")});
  // From two decades below the fastest cooling to the slowest.
  EXPECT_EQ(svg.texts("x-tick").front(), "10-1");
  // The slowest cooling, 30000 s, lies between 10^4 and 10^5, and the axis runs on to the full
  // decade.
  EXPECT_EQ(svg.texts("x-tick").back(), "105");
  // Each cooling ends with its bainite and the two martensite estimates, or
  // the austenite retained.
  EXPECT_EQ(svg.texts("tag"),
            (std::vector<std::string>{"10 s: B <0.1 %, M 73-95 %", "1000 s: B 9.3 %, M 64-85 %",
                                      "30000 s: B 74 %, RA 26 %"}));
}

// The labels keep off each other and the frame: an end label that would reach
// the frame goes left of its cooling's end, and the Ms label, which the end
// labels below it would cross at the right, goes to the left; in both plots
// the legend tells the Ms line (dashed) from the Bs line (dotted).
TEST(CctSvg, LabelsKeepOffEachOtherAndTheFrame) {
  CctRequest request;
  request.steel = kSteel;
  request.cooling_times = {10, 100, 1000, 10000};
  const XmlDocument svg = parse_xml(cct_svg(cct(request)));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  const auto tags = svg.all("text", "tag");
  ASSERT_EQ(tags.size(), 4u);
  for (const XmlElement* tag : tags) {
    EXPECT_LT(Number(tag, "x") + 0.3 * Number(tag, "font-size"), plot_layout::kRight) << tag->text;
  }
  // The slowest cooling ends on the frame: its label is left of the end.
  EXPECT_LT(Number(tags.back(), "x"), Scales(svg).x(10000));
  EXPECT_GT(Number(tags.front(), "x"), Scales(svg).x(10));
  // The placement is checked for a plot with the default phases and for one limited to bainite,
  // since their end labels differ.
  for (const auto& diagram : {cct(request), DefaultCct()}) {
    const XmlDocument plot = parse_xml(cct_svg(diagram));
    const auto ms = plot.all("text", "ms-line-label");
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(Number(ms[0], "x"), plot_layout::kLeft + 6);
    // Without a text-anchor SVG starts the text at its x, so the label runs rightwards from just
    // inside the left edge of the frame.
    EXPECT_EQ(ms[0]->attribute("text-anchor"), "");
  }
  for (const std::string& picture : {cct_svg(DefaultCct()), ttt_svg(DefaultTtt())}) {
    const XmlDocument plot = parse_xml(picture);
    std::vector<std::string> dashes;
    for (const XmlElement* line : plot.all("line", "legend-line")) {
      dashes.push_back(line->attribute("stroke-dasharray"));
    }
    EXPECT_NE(std::find(dashes.begin(), dashes.end(), "8 5"), dashes.end());  // Ms
    EXPECT_NE(std::find(dashes.begin(), dashes.end(), "2 4"), dashes.end());  // Bs
    EXPECT_EQ(plot.all("line", "bs-line").at(0)->attribute("stroke-dasharray"), "2 4");
  }
}

// With every product, each product's region runs down its start line over the
// coolings and back up its finish line; the end labels lie on a white ground
// over every line, so that no line crosses their text.
TEST(CctSvg, EachProductsRegionLiesBetweenItsStartAndFinishUnderTheLabels) {
  CctRequest request;
  request.steel = {{0.4, 0, 0.8, 0, 0, 0, 0}, 30};  // plain 0.4 C
  const CctDiagram diagram = cct(request, 1);
  const std::string text = cct_svg(diagram);
  const XmlDocument svg = parse_xml(text);
  ASSERT_TRUE(svg.well_formed) << svg.error;
  std::vector<std::pair<double, double>> starts;
  std::vector<std::pair<double, double>> finishes;
  const Scales scales(svg);
  for (const CctRun& run : diagram.runs) {
    const ProductLine& pearlite = run.products->pearlite;
    // Only coolings in which pearlite both starts and finishes can bound the region. One that
    // starts but does not finish has no point for the way back.
    if (pearlite.start && pearlite.finish) {
      starts.emplace_back(scales.x(pearlite.start->time), scales.y(pearlite.start->temperature_C));
      finishes.emplace_back(scales.x(pearlite.finish->time),
                            scales.y(pearlite.finish->temperature_C));
    }
  }
  ASSERT_GT(starts.size(), 2u);
  const auto regions = svg.all("path", "pearlite-region");
  ASSERT_EQ(regions.size(), 1u);
  const auto points = PathPoints(regions[0]->attribute("d"));
  // The outline holds every start once and every finish once. PathPoints skips the closing "Z", so
  // no point is counted twice.
  ASSERT_EQ(points.size(), 2 * starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    EXPECT_NEAR(points[k].first, starts[k].first, 0.1);
    EXPECT_NEAR(points[k].second, starts[k].second, 0.1);
    // The finishes are read from the end because the outline returns along them. With three
    // coolings, points 0, 1 and 2 are the starts, and points 5, 4 and 3 are the finishes of the
    // same three coolings.
    EXPECT_NEAR(points[points.size() - 1 - k].first, finishes[k].first, 0.1);
    EXPECT_NEAR(points[points.size() - 1 - k].second, finishes[k].second, 0.1);
  }
  EXPECT_EQ(svg.all("path", "pearlite-finish").size(), 1u);
  EXPECT_EQ(svg.all("rect", "tag-halo").size(), diagram.runs.size());
  EXPECT_EQ(svg.all("text", "tag").size(), diagram.runs.size());
  // SVG paints in document order, so what comes later covers what came before. The last path must
  // therefore stand before the first halo in the text, or a curve would run across a label.
  EXPECT_LT(text.rfind("<path"), text.find("class=\"tag-halo\""));
}

TEST(CctSvg, TheSlowestCoolingIsHighlightedWhenNoneReachesTheFirstFraction) {
  CctRequest request;
  request.phases = Phases::bainite;
  request.steel = kSteel;
  // The slower cooling is listed first, so the index 0 expected below shows that the slowest is
  // chosen by its time and not by being last in the list.
  request.cooling_times = {30, 10};
  const CctDiagram diagram = cct(request);
  ASSERT_EQ(diagram.critical.kind, CriticalCooling::Kind::longest);
  ASSERT_EQ(diagram.critical.run, 0u);
  const XmlDocument svg = parse_xml(cct_svg(diagram));
  const auto critical = svg.all("path", "critical-cooling");
  ASSERT_EQ(critical.size(), 1u);
  EXPECT_NEAR(PathPoints(critical[0]->attribute("d")).back().first, Scales(svg).x(30), kCoordinate);
  EXPECT_TRUE(Contains(svg.texts("legend-text"),
                       "slowest cooling 30 s (27.7 K/s, t8/5 10.8 s) stays below 0.01: the "
                       "critical cooling is this slow or slower"))
      << Joined(svg.texts("legend-text"));
}

TEST(CctSvg, BsIsDrawnWithWhyCoolingFormsBainiteAboveIt) {
  const CctDiagram diagram = DefaultCct(kTypicalSteels[0].steel);
  ASSERT_EQ(diagram.bs.kind, BainiteStart::Kind::refined);
  const XmlDocument svg = parse_xml(cct_svg(diagram));
  const auto line = svg.all("line", "bs-line");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_NEAR(Number(line[0], "y1"), Scales(svg).y(diagram.bs.temperature_C), kCoordinate);
  EXPECT_EQ(svg.texts("bs-line-label"), std::vector<std::string>{"Bs 463.3 \u00b0C (TTT)"});
  const auto notes = svg.texts("note");
  EXPECT_TRUE(Contains(notes,
                       "continuous cooling in this model admits bainite wherever XTO400 "
                       "is not 0"))
      << Joined(notes);
  EXPECT_TRUE(Contains(notes, "XBAR \u2264 XTO400"));
  // The 1 % line reaches 548 C in the slowest cooling.
  EXPECT_TRUE(Contains(notes, "Here a fraction is reached up to 548.0 \u00b0C, 85 K above Bs."))
      << Joined(notes);
}

TEST(CctSvg, TheExactSearchesNameTheirResolutionAndUnresolvedFractions) {
  CctRequest request;
  request.phases = Phases::bainite;
  request.steel = kSteel;
  request.search = Search::exact;
  request.cooling_times = {10, 10000};
  const CctDiagram diagram = cct(request);
  // The floor is optional and is dereferenced for the expected text below, so its presence is
  // asserted first.
  ASSERT_TRUE(diagram.runs[0].floor);
  const XmlDocument svg = parse_xml(cct_svg(diagram));
  const auto notes = svg.texts("note");
  EXPECT_TRUE(Contains(notes, "the same steps taken in no time give " +
                                  significant_text(*diagram.runs[0].floor, 3) +
                                  " of bainite, the resolution of these coolings"))
      << Joined(notes);
  // Two coolings times the three default fractions make 6. The count in front of it is left open.
  EXPECT_TRUE(Contains(notes, " of 6 fractions of the coolings are unresolved")) << Joined(notes);
  EXPECT_TRUE(Contains(svg.texts("legend-note"), "Critical cooling unresolved"));
  // With the critical cooling unresolved there is no run to single out, so nothing may be
  // highlighted.
  EXPECT_TRUE(svg.all("path", "critical-cooling").empty());
}

TEST(Svg, TheLegendSaysWhatTheFractionsAreOf) {
  TttRequest ttt_request;
  ttt_request.phases = Phases::bainite;
  ttt_request.steel = kSteel;
  CctRequest cct_request;
  cct_request.phases = Phases::bainite;
  cct_request.steel = kSteel;
  cct_request.cooling_times = {1000};
  // The heading must follow fraction_of in both kinds of plot, so each pass sets it in both
  // requests before drawing.
  for (const FractionOf of : {FractionOf::attainable, FractionOf::specimen}) {
    ttt_request.fraction_of = of;
    cct_request.fraction_of = of;
    const std::string expected =
        plot_text(of == FractionOf::attainable ? "heading_attainable" : "heading_specimen");
    for (const std::string& text : {ttt_svg(ttt(ttt_request)), cct_svg(cct(cct_request))}) {
      const XmlDocument svg = parse_xml(text);
      EXPECT_EQ(svg.texts("legend-heading"), std::vector<std::string>{expected});
    }
  }
  // A fraction of the specimen above vmax is never reached: said so.
  ttt_request.fraction_of = FractionOf::specimen;
  EXPECT_TRUE(Contains(parse_xml(ttt_svg(ttt(ttt_request))).texts("legend-note"),
                       "above vmax is never reached"));
}

TEST(MeasuredPoints, DrawnAsMarkersWithTheirLabelsOnBothDiagrams) {
  // Each point is temperature, time and label. The second has an ampersand, which must survive
  // escaping and parsing, and a time far beyond the curves. The third has no label, so three
  // markers go with only two label texts.
  const std::vector<MeasuredPoint> measured{
      {400, 50, "dilatometer A"}, {350, 1e6, "held & slow"}, {500, 2, ""}};
  CctRequest request;
  request.phases = Phases::bainite;
  request.steel = kSteel;
  request.cooling_times = {10, 1000};
  const TttDiagram ttt_diagram = DefaultTtt();
  const CctDiagram cct_diagram = cct(request);
  for (const std::string& text : {ttt_svg(ttt_diagram, measured), cct_svg(cct_diagram, measured)}) {
    const XmlDocument svg = parse_xml(text);
    ASSERT_TRUE(svg.well_formed) << svg.error;
    const auto markers = svg.all("path", "measured");
    ASSERT_EQ(markers.size(), 3u);
    // The time axis reaches out to the point at 10^6 s.
    EXPECT_EQ(svg.texts("x-tick").back(), "106");
    const Scales scales(svg);
    for (std::size_t i = 0; i < markers.size(); ++i) {
      const auto corners = PathPoints(markers[i]->attribute("d"));
      ASSERT_EQ(corners.size(), 4u);
      // A diamond around the point: top and bottom corners on its time.
      EXPECT_NEAR(corners[0].first, scales.x(measured[i].seconds), kCoordinate);
      // Corners 0 and 2 are the top and bottom of the diamond, so their mean height is the
      // measured temperature whatever the marker's size.
      EXPECT_NEAR((corners[0].second + corners[2].second) / 2, scales.y(measured[i].temperature_C),
                  kCoordinate);
    }
    EXPECT_EQ(svg.texts("measured-label"),
              (std::vector<std::string>{"dilatometer A", "held & slow"}));
    EXPECT_TRUE(Contains(svg.texts("legend-text"), "measured (3 points)"));
  }
  // Without measured points the plots are the one-argument plots.
  EXPECT_EQ(ttt_svg(ttt_diagram, {}), ttt_svg(ttt_diagram));
  EXPECT_EQ(cct_svg(cct_diagram, {}), cct_svg(cct_diagram));
  EXPECT_TRUE(parse_xml(ttt_svg(ttt_diagram)).all("path", "measured").empty());
}

TEST(MeasuredPoints, APointTheLogAxisCannotShowIsCountedNotDrawn) {
  // A time of 0 has no logarithm. The second point shows that one unusable point does not keep the
  // others from being drawn.
  const std::vector<MeasuredPoint> measured{{400, 0, "at zero"}, {400, 100, "fine"}};
  const XmlDocument svg = parse_xml(ttt_svg(DefaultTtt(), measured));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  EXPECT_EQ(svg.all("path", "measured").size(), 1u);
  EXPECT_TRUE(Contains(svg.texts("note"), "1 measured point not drawn"));
  EXPECT_EQ(svg.texts("x-tick").front(), "101");  // the axis is not widened by it
}

TEST(WrapText, BreaksAtBlanksWithinTheWidthAndShrinksAWordTooWide) {
  const std::string text =
      "Only bainite (and martensite below Ms) is modelled: ferrite and "
      "pearlite are not.";
  const WrappedText wrapped = wrap_text(text, 150, 12);
  EXPECT_EQ(wrapped.font_size, 12);
  ASSERT_GT(wrapped.lines.size(), 2u);
  std::string joined;
  for (const std::string& line : wrapped.lines) {
    EXPECT_LE(text_width(line, 12), 150) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  // Joining the lines with single blanks must give back the text, so wrapping neither loses nor
  // repeats a word and breaks only at blanks.
  EXPECT_EQ(joined, text);
  // Each line takes as many words as fit: the next word would not.
  const std::string first_two =
      wrapped.lines[0] + " " + wrapped.lines[1].substr(0, wrapped.lines[1].find(' '));
  // If the second line were a single word, find would return npos and substr would take the whole
  // line, so the check holds then too.
  EXPECT_GT(text_width(first_two, 12), 150);

  // The long word cannot be broken at a blank, so the only way to keep it within 100 is a smaller
  // font, which then applies to all the lines.
  const WrappedText shrunk = wrap_text("a Supercalifragilisticexpialidocious word", 100, 12);
  EXPECT_LT(shrunk.font_size, 12);
  for (const std::string& line : shrunk.lines) {
    // The small slack covers floating-point rounding when a shrunk word fills the width exactly.
    EXPECT_LE(text_width(line, shrunk.font_size), 100 + 1e-9) << line;
  }
  // Bold and wider characters take more room.
  EXPECT_GT(text_width("Mn", 12, true), text_width("Mn", 12));
  EXPECT_GT(text_width("WWW", 12), text_width("iii", 12));
}

TEST(XmlEscape, TheFiveSpecialCharacters) {
  // The ampersand shows that nothing is escaped twice: replacing "<" first and "&" afterwards
  // would turn "&lt;" into "&amp;lt;".
  EXPECT_EQ(xml_escape("a<b & 'c' > \"d\""), "a&lt;b &amp; &apos;c&apos; &gt; &quot;d&quot;");
}

TEST(XmlEscape, BytesNoXmlDocumentMayHoldBecomeReplacementCharacters) {
  // The UTF-8 form of U+FFFD. The cases expect one for every bad byte, not one for each broken
  // sequence: the two bytes of a cut sequence give two, the three bytes of a surrogate give three.
  const std::string replacement = "\xEF\xBF\xBD";
  // Some literals are split, as in "\xB0" followed by "C", because a hex escape takes in every hex
  // digit after it and would swallow the C or the b.
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"350 \xC2\xB0"
       "C",
       "350 \xC2\xB0"
       "C"},  // UTF-8 kept
      {"350 \xB0"
       "C",
       "350 " + replacement + "C"},  // Latin-1 degree sign
      {"a\x01"
       "b\tc",
       "a" + replacement + "b\tc"},                               // control character
      {"\xE2\x82", replacement + replacement},                    // cut sequence
      {"\xC0\xAF", replacement + replacement},                    // overlong '/'
      {"\xED\xA0\x80", replacement + replacement + replacement},  // surrogate
      {"\xF0\x9F\x94\xA5 &", "\xF0\x9F\x94\xA5 &amp;"},           // four bytes kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml_escape(c.text), c.escaped) << c.text;
  }
}

TEST(PlotDescription, EachWordAndLineHasOneNameAndItsFieldsAreFilled) {
  std::vector<std::string_view> names;
  for (const PlotWord& word : plot_words()) {
    // The name is counted among those seen so far and added only afterwards, so the first use
    // gives 0 and a repeated name gives 1.
    EXPECT_EQ(std::count(names.begin(), names.end(), word.name), 0) << word.name;
    names.push_back(word.name);
    EXPECT_FALSE(word.text.empty()) << word.name;
  }
  std::vector<std::string_view> meanings;
  for (const PlotLine& line : plot_lines()) {
    EXPECT_EQ(std::count(meanings.begin(), meanings.end(), line.meaning), 0) << line.meaning;
    meanings.push_back(line.meaning);
    EXPECT_GT(line.width, 0.0) << line.meaning;
    // Compares addresses, not contents: plot_line must return the entry of the plot_lines table
    // itself. A second entry with the same meaning would fail here as well.
    EXPECT_EQ(&plot_line(line.meaning), &line);
  }
  // Every field in braces, each time it stands; the others stay.
  EXPECT_EQ(plot_text("nose_legend", {{"temperature", "440.0 \u00b0C"}, {"time", "76.8"}}),
            "nose 440.0 \u00b0C, 76.8 s");
  // No value is given for "finish", so its braces stay in the text, where a forgotten field is
  // easy to see.
  EXPECT_EQ(plot_text("cct_title", {{"steel", "0.4 C"}, {"start", "850"}}),
            "CCT diagram: 0.4 C, cooled from 850 to {finish} \u00b0C");
  // The Ms and Bs lines tell themselves apart.
  EXPECT_NE(plot_line("ms").dash, plot_line("bs").dash);
  // Each lambda has a type of its own, so both are wrapped in std::function to share one list.
  for (const auto& call : {std::function<void()>([] { plot_text("no_such_words"); }),
                           std::function<void()>([] { plot_line("no_such_line"); })}) {
    try {
      call();
      // Reached only if the call did not throw. ADD_FAILURE records the failure without leaving
      // the loop, so the second lookup is still tried.
      ADD_FAILURE() << "an unknown name is refused";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::invalid_argument);
      // The message must quote the name that was asked for. "no_such_" is the part both names
      // share.
      EXPECT_NE(std::string(e.what()).find("no_such_"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ferrokin
