/*
 * Draws hardenability results as SVG plots with two panels over a shared distance axis, hardness
 * above and product fractions below. The end-quench curve and the quenched section share
 * profile_plot, while the band builds its own plot because it shows a range, two corner steels and
 * samples. Quenched points are turned into curves by along, which takes a function for the value,
 * and missing hardness travels as NaN through the curves. The axes skip NaN, and the end-quench
 * plot counts such points for a note.
 */
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "writers/linear_plot.hpp"

namespace ferrokin {
namespace {

constexpr double kMillimetresPerMetre = 1000.0;
// Marks a point without a value. It keeps its place in the curve, so curves over the same points
// stay equally long.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kHardnessHeight = 300.0;
constexpr double kPanelGap = 28.0;
constexpr double kProductHeight = 200.0;

constexpr std::string_view kLeanColour = "#1f4e9c";
constexpr std::string_view kRichColour = "#c0392b";
constexpr std::string_view kSampleColour = "#9e9e9e";
constexpr std::string_view kBandColour = "#7d3c98";

// The products as the plots draw them, with their colours.
struct ProductCurve {
  const char* name;
  // A pointer to member, so one loop can read each product's fraction from any point.
  double ProductFractions::*share;
  std::string_view colour;
};
// Drawing and legend both loop over this list, so a product keeps one colour and a change here
// reaches both.
constexpr std::array<ProductCurve, 5> kProducts{{
    {"ferrite", &ProductFractions::ferrite, "#1e8449"},
    {"pearlite", &ProductFractions::pearlite, "#884e2a"},
    {"bainite", &ProductFractions::bainite, "#1f4e9c"},
    {"martensite", &ProductFractions::martensite, "#c0392b"},
    {"retained austenite", &ProductFractions::retained_austenite, "#d35400"},
}};

// A computed hardness may still have no finite HRC, so both are tested; HV below needs only the
// status.
double hrc_of(const QuenchedPoint& point) {
  const Hardness& h = point.hardness;
  return h.status == HardnessStatus::computed && std::isfinite(h.hrc) ? h.hrc : kNaN;
}

double hv_of(const QuenchedPoint& point) {
  const Hardness& h = point.hardness;
  return h.status == HardnessStatus::computed ? h.hv : kNaN;
}

template <typename Value>
std::vector<PlotPoint> along(const std::vector<QuenchedPoint>& points, Value value) {
  std::vector<PlotPoint> curve;
  for (const QuenchedPoint& p : points) {
    // Positions are held in metres and plotted in millimetres: 0.0015 m becomes 1.5 mm.
    curve.push_back({p.position_m * kMillimetresPerMetre, value(p)});
  }
  return curve;
}

// The lowest and highest of the values that are numbers, widened to ticks.
LinearAxis values_axis(const std::vector<std::vector<PlotPoint>>& curves) {
  // Starts with the limits reversed, low at plus and high at minus infinity, so the first number
  // replaces both.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const std::vector<PlotPoint>& curve : curves) {
    for (const PlotPoint& p : curve) {
      if (!std::isnan(p.value)) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
      }
    }
  }
  // Low is still infinite when no curve holds a number. A plain axis from 0 to 1 then takes the
  // place of infinite limits.
  return std::isfinite(low) ? axis_over(low, high) : LinearAxis{0.0, 1.0, 0.2};
}

LinearAxis distance_axis(const std::vector<QuenchedPoint>& points, double from_mm) {
  // Starting from from_mm keeps the far end from falling below the near end, also without points.
  double far = from_mm;
  for (const QuenchedPoint& p : points) {
    far = std::max(far, p.position_m * kMillimetresPerMetre);
  }
  return axis_over(from_mm, far);
}

Panel hardness_panel(double top, LinearAxis values) {
  return Panel{top, top + kHardnessHeight, values};
}

// Placed from the bottom of the panel above: with a top of 60, hardness spans 60 to 360 and the
// products 388 to 588. Fractions run from 0 to 1, so this axis is fixed and does not follow the
// data.
Panel product_panel(const Panel& above) {
  return Panel{above.bottom + kPanelGap, above.bottom + kPanelGap + kProductHeight,
               LinearAxis{0.0, 1.0, 0.2}};
}

void draw_products(LinearPlot& plot, const Panel& panel, const std::vector<QuenchedPoint>& points) {
  for (const ProductCurve& product : kProducts) {
    plot.curve(panel,
               along(points, [&](const QuenchedPoint& p) { return p.products.*product.share; }),
               product.colour, "product");
  }
}

void legend_products(LinearPlot& plot) {
  plot.legend_gap();
  plot.legend_heading("Products, of the specimen (below)");
  for (const ProductCurve& product : kProducts) {
    plot.legend_line(product.name, product.colour);
  }
}

// Counts with hrc_of, the function that also gives the plotted curve, so the note matches the
// points missing from it.
std::size_t below_scale(const std::vector<QuenchedPoint>& points) {
  return static_cast<std::size_t>(std::count_if(
      points.begin(), points.end(), [](const QuenchedPoint& p) { return std::isnan(hrc_of(p)); }));
}

// "0.38-0.45 C, 0.6-0.9 Mn, 0.15 Mo (wt%), grain size 28.3 µm": each element
// the range has, its ends or its one value.
std::string range_text(const CompositionRange& range, double grain_size) {
  std::string text;
  for (const CompositionLimit& limit : kCompositionLimits) {
    const double lean = range.lean.*limit.field;
    const double rich = range.rich.*limit.field;
    // An element whose upper end is zero is not in the range and is skipped. One with only the
    // lower end at zero is kept, as in "0-0.3".
    if (rich == 0.0) {
      continue;
    }
    // Equal ends print once: 0.15 and 0.15 give "0.15 Mo", while 0.38 and 0.45 give "0.38-0.45 C".
    text += (text.empty() ? "" : ", ") + shortest_text(lean) +
            (lean == rich ? "" : "-" + shortest_text(rich)) + " " + limit.symbol;
  }
  return text + " (wt%), grain size " + shortest_text(grain_size) + " \u00b5m";
}

std::string hardness_note() {
  return "Hardness from the products by Maynier, Jungmann and Dollet (1978), each product's at "
         "the cooling rate at 700 C; HRC from HV by the conversion table of ASTM E140, "
         "defined from 20 to 68 HRC.";
}

std::string end_quench_note() {
  return "Read 0.5 mm below the surface, as on the test's ground flats. The heat flow in (r, z) "
         "of the 25 mm bar: 5 s in air, then the water jet on the end (7700 W/(m2 K)) and air "
         "with radiation on the side and the top; every product releases its heat as it "
         "forms (docs/hardenability.md).";
}

std::string scale_note(std::size_t below) {
  return std::to_string(below) + (below == 1 ? " point lies" : " points lie") +
         " outside the HRC scale and is left out of the plot; the CSV gives its HV.";
}

// Hardness above and the products below, against the position of the points.
LinearPlot profile_plot(const std::string& title, LinearAxis x, const std::string& x_label,
                        const std::vector<PlotPoint>& hardness, const std::string& unit,
                        const std::string& legend, const std::vector<QuenchedPoint>& points) {
  LinearPlot plot(title, x, x_label);
  // The value begin returns is the top of the first panel, so it is called before any panel is
  // laid out.
  const Panel above = hardness_panel(plot.begin(), values_axis({hardness}));
  const Panel below = product_panel(above);
  plot.frame(above, "Hardness (" + unit + ")", false);
  plot.frame(below, "Fraction of the specimen", true);
  // The hardness is both a line and dots, so the single points remain visible; the products are
  // lines only.
  plot.curve(above, hardness, "#000000", "hardness");
  plot.dots(above, hardness, "#000000", "hardness-point");
  draw_products(plot, below, points);
  plot.legend_heading("Hardness (above)");
  plot.legend_line(legend, "#000000");
  legend_products(plot);
  return plot;
}

}  // namespace

std::string end_quench_svg(const EndQuenchCurve& curve) {
  LinearPlot plot =
      profile_plot("End-quench curve: " + describe(curve.steel) + ", austenitised at " +
                       shortest_text(curve.austenitise_C) + " \u00b0C",
                   distance_axis(curve.points, 0.0), "Distance from the quenched end (mm)",
                   along(curve.points, hrc_of), "HRC", "HRC at the read points", curve.points);
  plot.note(end_quench_note());
  plot.note(hardness_note());
  // The note is written only when a point is missing from the HRC curve.
  if (const std::size_t below = below_scale(curve.points); below > 0) {
    plot.note(scale_note(below));
  }
  return plot.finish();
}

std::string end_quench_band_svg(const EndQuenchBand& band) {
  // The band is held in HV and converted to HRC here. Entry d of hv belongs to point d of the
  // given curve, so that curve needs at least as many points as hv has values.
  const auto hrc_curve = [](const std::vector<double>& hv, const EndQuenchCurve& like) {
    std::vector<PlotPoint> curve;
    for (std::size_t d = 0; d < hv.size(); ++d) {
      // NaN is passed on without asking the conversion.
      const double hrc = std::isnan(hv[d]) ? kNaN : hrc_from_hv(hv[d]);
      curve.push_back({like.points[d].position_m * kMillimetresPerMetre, hrc});
    }
    return curve;
  };
  const std::vector<PlotPoint> lowest = hrc_curve(band.lowest_hv, band.lean);
  // Both edges take their positions from the lean curve, so they share the same distances and can
  // enclose a shaded area.
  const std::vector<PlotPoint> highest = hrc_curve(band.highest_hv, band.lean);
  const std::vector<PlotPoint> lean = along(band.lean.points, hrc_of);
  const std::vector<PlotPoint> rich = along(band.rich.points, hrc_of);

  LinearPlot plot("End-quench band: " + range_text(band.range, band.grain_size) +
                      ", austenitised at " + shortest_text(band.lean.austenitise_C) + " \u00b0C",
                  distance_axis(band.lean.points, 0.0), "Distance from the quenched end (mm)");
  // The samples are not passed here, so the axis relies on the band's edges enclosing them.
  const Panel hardness = hardness_panel(plot.begin(), values_axis({lowest, highest, lean, rich}));
  const Panel products = product_panel(hardness);
  plot.frame(hardness, "Hardness (HRC)", false);
  plot.frame(products, "Martensite, of the specimen", true);
  // The shade goes first, then the thin sample lines, then the two corners, so that the corners
  // are not hidden under the rest.
  plot.band(hardness, lowest, highest, kBandColour, "band");
  for (const EndQuenchCurve& sample : band.samples) {
    plot.curve(hardness, along(sample.points, hrc_of), kSampleColour, "sample", {}, 0.8);
  }
  plot.curve(hardness, lean, kLeanColour, "lean");
  plot.curve(hardness, rich, kRichColour, "rich");
  // The lower panel shows martensite alone, for the two corners; all products of both steels would
  // crowd it.
  const auto martensite = [](const QuenchedPoint& p) { return p.products.martensite; };
  plot.curve(products, along(band.lean.points, martensite), kLeanColour, "lean-martensite");
  plot.curve(products, along(band.rich.points, martensite), kRichColour, "rich-martensite");

  plot.legend_heading("Hardness (above); martensite (below)");
  plot.legend_shade("the band: lowest to highest over every curve", kBandColour);
  plot.legend_line("lean corner: every content at its minimum", kLeanColour);
  plot.legend_line("rich corner: every content at its maximum", kRichColour);
  // Without samples the legend has no entry for them, as no such line was drawn.
  if (!band.samples.empty()) {
    plot.legend_line(std::to_string(band.samples.size()) +
                         " steels drawn inside the range, each content uniform and independent",
                     kSampleColour);
  }
  plot.note(end_quench_note());
  plot.note(hardness_note());
  return plot.finish();
}

std::string quenched_section_svg(const QuenchedSection& section) {
  const bool bar = section.shape == SectionShape::round_bar;
  // The size is the full diameter of a bar or the full thickness of a plate, as the title states
  // it.
  const double size_mm = section.quench.size_m * kMillimetresPerMetre;
  LinearPlot plot = profile_plot(
      std::string(bar ? "Round bar " : "Plate ") + shortest_text(size_mm) + " mm" +
          (bar ? " across" : " thick") +
          " quenched at h = " + shortest_text(section.quench.medium.heat_transfer_W_per_m2K) +
          " W/(m\u00b2 K): " + describe(section.steel),
      axis_over(0.0, size_mm / 2.0),
      bar ? "Distance from the axis (mm)" : "Distance from the mid-plane (mm)",
      along(section.points, hv_of), "HV", "HV at the cell centres", section.points);
  plot.note("Austenitised at " + shortest_text(section.quench.start_C) + " C, " +
            shortest_text(section.quench.transfer_s) + " s in still air, then quenched in a " +
            "medium at " + shortest_text(section.quench.medium.medium_C) +
            " C; every product releases its heat as it forms (docs/hardenability.md).");
  plot.note(hardness_note());
  return plot.finish();
}

}  // namespace ferrokin
