/*
 * Draws the ferrite, pearlite, bainite and martensite results of a diagram into a
 * TimeTemperaturePlot and builds the texts that go with them. Colours, widths and dashes come from
 * line_style under each product's name, while the CSS classes come from a small table here. Rows
 * or coolings without a usable time become empty points, which the plot shows as gaps instead of
 * joining across them. Shapes and legend entries appear in call order, so the loops over the
 * products also fix what lies on top and how the legend reads.
 */
#include "writers/products_svg.hpp"

#include <ferrokin/model/text.hpp>

#include <cmath>

#include "writers/cct_products_text.hpp"
#include "writers/plot_notes.hpp"

namespace ferrokin {
namespace {

using Point = TimeTemperaturePlot::Point;

// The name is also the key given to line_style, the word in the legend and the stem of the
// "-region" and "-finish" classes, so renaming a product changes all of these.
struct ProductStyle {
  const char* name;
  const char* letter;
  const char* css;
};

// One colour per product (the line of its name, plot_line), apart from the
// bainite fractions' palette.
constexpr ProductStyle kFerrite{"ferrite", "F", "ferrite-curve"};
constexpr ProductStyle kPearlite{"pearlite", "P", "pearlite-curve"};
constexpr ProductStyle kBainite{"bainite", "B", "bainite-start"};
constexpr ProductStyle kMartensite{"martensite", "M", "martensite-start"};

std::optional<Point> point_of(double seconds, double celsius) {
  // The negated comparison also rejects NaN, and zero or negative times have no place on a
  // logarithmic axis. The temperature is passed on unchecked.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) {
    return std::nullopt;
  }
  return Point{seconds, celsius};
}

}  // namespace

std::string products_note() {
  return plot_text("products_note");
}

void draw_critical_temperatures(TimeTemperaturePlot& plot, const CriticalTemperatures& ct) {
  const PlotLineStyle ae3_line = line_style("ae3");
  const PlotLineStyle ae1_line = line_style("ae1");
  // A line off the temperature axis is left out, but both legend entries below are written
  // regardless, so the values can still be read.
  if (ct.ferrite_possible && plot.shows_temperature(ct.ae3_C)) {
    plot.horizontal_line(ct.ae3_C, "Ae3 " + celsius_text(ct.ae3_C), "ae3-line", ae3_line);
  }
  if (plot.shows_temperature(ct.ae1_C)) {
    plot.horizontal_line(ct.ae1_C, "Ae1 " + celsius_text(ct.ae1_C), "ae1-line", ae1_line);
  }
  plot.legend_line(plot_text("ae3_legend", {{"temperature", celsius_text(ct.ae3_C)},
                                            {"form", std::string(ae3_form_name(ct.form))}}),
                   ae3_line);
  plot.legend_line(plot_text("ae1_legend", {{"temperature", celsius_text(ct.ae1_C)}}), ae1_line);
}

void draw_ttt_products(TimeTemperaturePlot& plot, const TttDiagram& diagram) {
  const std::vector<double>& fractions = diagram.request.fractions;
  for (const ProductStyle* style : {&kFerrite, &kPearlite}) {
    // The styles are told apart by address, so the loop has to go over the constants themselves,
    // not copies of them.
    const auto times =
        style == &kFerrite ? &TttProductRow::ferrite_times : &TttProductRow::pearlite_times;
    for (std::size_t f = 0; f < fractions.size(); ++f) {
      std::vector<std::optional<Point>> points;
      for (std::size_t r = 0; r < diagram.rows.size(); ++r) {
        // product_rows runs parallel to rows, and each row's times run parallel to the request's
        // fractions; the indexes rely on those equal lengths.
        points.push_back(
            point_of((diagram.product_rows[r].*times)[f], diagram.rows[r].temperature_C));
      }
      // The first fraction's curve is the start, drawn full; the others thinner.
      plot.curve(points, line_style(style->name).colour, style->css, f == 0 ? 2.0 : 1.2,
                 f == 0 ? "" : "5 3");
    }
    // front() and back() need at least one fraction in the request.
    plot.legend_line(plot_text("ttt_product_legend", {{"reaction", style->name},
                                                      {"first", shortest_text(fractions.front())},
                                                      {"last", shortest_text(fractions.back())}}),
                     line_style(style->name));
  }
}

void draw_cct_products(TimeTemperaturePlot& plot, const CctDiagram& diagram,
                       const std::vector<std::size_t>& order) {
  for (const ProductStyle* style : {&kFerrite, &kPearlite, &kBainite, &kMartensite}) {
    const ProductLine CoolingProducts::*line = style == &kFerrite    ? &CoolingProducts::ferrite
                                               : style == &kPearlite ? &CoolingProducts::pearlite
                                               : style == &kBainite  ? &CoolingProducts::bainite
                                                                     : &CoolingProducts::martensite;
    // Collects one end of the product's line over the coolings in `order`. A cooling without
    // products, or without this crossing, still adds an empty point, so starts and finishes stay
    // aligned index by index, as band() needs to pair them.
    const auto along = [&](std::optional<ProductCrossing> ProductLine::*end) {
      std::vector<std::optional<Point>> points;
      for (const std::size_t i : order) {
        const CctRun& run = diagram.runs[i];
        // The conditional yields a temporary optional, which the const reference keeps alive to
        // the end of the loop body.
        const auto& at = run.products ? ((*run.products).*line).*end : std::nullopt;
        points.push_back(at ? point_of(at->time, at->temperature_C) : std::nullopt);
      }
      return points;
    };
    const std::vector<std::optional<Point>> starts = along(&ProductLine::start);
    const std::vector<std::optional<Point>> finishes = along(&ProductLine::finish);
    const PlotLineStyle stroke = line_style(style->name);
    // The region where the product forms: from its start to its finish on
    // each cooling, filled lightly under the lines.
    plot.band(starts, finishes, stroke.colour, std::string(style->name) + "-region");
    // The lines come after the band so that its fill does not cover them. The finish shares the
    // colour and dash of the start but has a fixed width of 1.0.
    plot.curve(starts, stroke.colour, style->css, stroke.width, stroke.dash);
    plot.curve(finishes, stroke.colour, std::string(style->name) + "-finish", 1.0, stroke.dash);
    plot.legend_line(plot_text("product_start_legend", {{"product", style->name}}), stroke);
  }
}

std::string cct_products_end_text(const CctRun& run) {
  std::string text = shortest_text(run.cooling_time) + " s";
  if (!run.products) {
    return text;
  }
  const ProductFractions& f = run.products->fractions;
  text += ": F " + percent_number(f.ferrite) + ", P " + percent_number(f.pearlite) + ", B " +
          percent_number(f.bainite) + ", M " + percent_number(f.martensite) + " %";
  const Hardness& h = run.products->hardness;
  // The hardness is added only where it was computed, and HRC only where it is finite, so a run
  // may end at its fractions or at its HV value.
  if (h.status == HardnessStatus::computed) {
    text += ", " + fixed_text(h.hv, 0) + " HV";
    if (std::isfinite(h.hrc)) {
      text += " (" + fixed_text(h.hrc, 1) + " HRC)";
    }
  }
  return text;
}

void legend_product_criticals(TimeTemperaturePlot& plot, const CctDiagram& diagram) {
  for (const ProductCritical& c : diagram.product_criticals) {
    plot.legend_note(
        plot_text("product_critical_legend",
                  {{"criterion",
                    std::string(c.criterion == ProductCriterion::ferrite_below_1 ? "below " : "") +
                        product_criterion_text(c.criterion)},
                   {"told", product_critical_text(c)}}));
  }
}

}  // namespace ferrokin
