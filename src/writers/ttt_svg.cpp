/*
 * Draws a TTT diagram as an SVG plot of temperature against time, with measured points where the
 * caller gives them. The extent of the plottable times and the grid's temperatures sizes the
 * canvas first, since the plot's axes are fixed when it is constructed. The drawing calls then run
 * from begin through shading, curves, lines and markers to the legend, the notes and finish, which
 * yields the text. A few flags worked out along the way (shown, shaded, trusted, products) steer
 * both the drawing and the legend, so that an entry describes what was drawn or says why it is
 * absent.
 */
#include <cmath>

#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/text.hpp>
#include "writers/plot_notes.hpp"
#include "writers/products_svg.hpp"
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

using Point = TimeTemperaturePlot::Point;
using Side = TimeTemperaturePlot::Side;

// Time axis of a diagram without a time to show.
constexpr double kEmptyShortest = 0.1;  // s
constexpr double kEmptyLongest = 1e5;   // s

// The time axis is logarithmic, so zero and negative times have no place on it. NaN fails the
// comparison and infinity fails isfinite.
bool plottable(double seconds) {
  return seconds > 0.0 && std::isfinite(seconds);
}

// True when at least one row has a bit of `status` set; false for a diagram without rows.
bool any_row(const TttDiagram& diagram, std::uint32_t status) {
  for (const TttRow& row : diagram.rows) {
    if ((row.status & status) != 0) {
      return true;
    }
  }
  return false;
}

// Needs at least one row, with the rows ordered from the coldest to the hottest, because the first
// and last supply the temperature range.
PlotExtent extent(const TttDiagram& diagram, const std::vector<MeasuredPoint>& measured) {
  PlotExtent e{0.0, 0.0, diagram.rows.front().temperature_C, diagram.rows.back().temperature_C};
  for (const TttRow& row : diagram.rows) {
    for (const double t : row.times) {
      if (row.bainite && plottable(t)) {
        // 0.0 marks a shortest time not yet found, which no plottable time can equal. Times 40, 10
        // and 200 give a shortest of 40, then 10, and a longest of 200.
        e.shortest = e.shortest == 0.0 ? t : std::min(e.shortest, t);
        e.longest = std::max(e.longest, t);
      }
    }
  }
  for (const TttProductRow& row : diagram.product_rows) {
    for (const std::vector<double>* times : {&row.ferrite_times, &row.pearlite_times}) {
      for (const double t : *times) {
        if (plottable(t)) {
          e.shortest = e.shortest == 0.0 ? t : std::min(e.shortest, t);
          e.longest = std::max(e.longest, t);
        }
      }
    }
  }
  // Without a single plottable time both ends are still 0.0, which a log axis cannot take. The
  // fallback spans six decades, from 0.1 s to 100000 s, and is set before the measured points are
  // taken in.
  if (e.shortest == 0.0) {
    e.shortest = kEmptyShortest;
    e.longest = kEmptyLongest;
  }
  e.hold(measured);
  return e;
}

}  // namespace

std::string ttt_svg(const TttDiagram& diagram) {
  return ttt_svg(diagram, {});
}

std::string ttt_svg(const TttDiagram& diagram, const std::vector<MeasuredPoint>& measured) {
  const std::vector<double>& fractions = diagram.request.fractions;
  const PlotExtent e = extent(diagram, measured);
  TimeTemperaturePlot plot(e.shortest, e.longest, e.lowest, e.highest);
  // Both parts are required: the critical temperatures are dereferenced below, and product rows
  // must pair one to one with the diagram's rows.
  const bool products = diagram.critical_temperatures.has_value() &&
                        diagram.product_rows.size() == diagram.rows.size();
  plot.begin(plot_text(products ? "ttt_title" : "ttt_bainite_title",
                       {{"steel", describe(diagram.request.steel)}}),
             plot_text("time_axis"), plot_text("temperature_axis"));
  const PlotLineStyle floor_style = line_style("u_floor");
  const std::string_view untrusted_dash = plot_line("untrusted").dash;

  const double ms = diagram.ms_C;
  const bool ms_known = is_result(diagram.ms_status);
  // Not the same test as ms_shown below. An Ms above the top of the plot is shaded but gets no
  // line; an Ms exactly at the bottom gets a line but no band, which would have no height.
  const bool shaded = ms_known && ms > plot.lowest_shown();
  if (shaded) {
    plot.shade_below(ms, plot_text("below_ms"));
  }

  // Beyond the kinetic law's carbon range its times are not to be trusted:
  // the curves are dashed.
  const bool trusted = kinetics_in_range(diagram.rows.front().thermo.xbar);
  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t f = 0; f < fractions.size(); ++f) {
    std::vector<std::optional<Point>> points;
    points.reserve(diagram.rows.size());
    for (const TttRow& row : diagram.rows) {
      // The bainite test comes first, so that times are not indexed in a row where no bainite
      // forms.
      if (row.bainite && plottable(row.times[f])) {
        points.push_back(Point{row.times[f], row.temperature_C});
      } else {
        // An empty entry breaks the curve at this row; leaving the row out would join its
        // neighbours across the gap.
        points.push_back(std::nullopt);
      }
    }
    // Colours repeat once the fractions outnumber the palette. The legend loop uses the same
    // index, so curve and entry match.
    plot.curve(points, palette[f % palette.size()], "curve", 2.0,
               trusted ? std::string_view() : untrusted_dash);
  }

  const bool ms_shown = ms_known && plot.shows_temperature(ms);
  if (ms_shown) {
    plot.horizontal_line(ms, "Ms of the steel " + celsius_text(ms), "ms-line");
  }
  const BainiteStart& bs = diagram.bs;
  const bool bs_shown =
      bs.kind != BainiteStart::Kind::none && plot.shows_temperature(bs.temperature_C);
  if (bs_shown) {
    plot.horizontal_line(bs.temperature_C, plot_bs_text(bs), "bs-line", line_style("bs"));
  }
  // The floor matters only to a grid that starts below it. The grid's from_C must be set here, as
  // it is dereferenced unchecked.
  const bool floor_inside = *diagram.grid.from_C < kTemperatureFactorFloor;
  const bool floor_shown = floor_inside && plot.shows_temperature(kTemperatureFactorFloor);
  if (floor_shown) {
    // Labelled at the left, away from the Ms and Bs labels, which default to the right.
    plot.horizontal_line(kTemperatureFactorFloor, plot_text("u_floor"), "u-floor-line", floor_style,
                         Side::left);
  }
  if (diagram.nose) {
    plot.marker(Point{diagram.nose->time, diagram.nose->temperature_C}, plot_text("nose"), "nose");
  }
  draw_measured(plot, measured);

  plot.legend_heading(fraction_heading(diagram.request.fraction_of));
  for (std::size_t f = 0; f < fractions.size(); ++f) {
    plot.legend_line(shortest_text(fractions[f]),
                     {palette[f % palette.size()], 2.0, trusted ? "" : untrusted_dash});
  }
  plot.legend_gap();
  if (ms_shown) {
    plot.legend_line(plot_ms_text(ms, diagram.ms_status), {});
  } else if (!ms_known) {
    plot.legend_note(plot_ms_text(ms, diagram.ms_status));
  } else {
    // Ms is a result here but off the axis, so if it is not below the lowest temperature shown it
    // is above the highest.
    plot.legend_note(plot_ms_text(ms, diagram.ms_status) + ", " +
                     (ms < plot.lowest_shown() ? "below" : "above") + " the plot");
  }
  if (bs_shown) {
    plot.legend_line(plot_bs_text(bs), line_style("bs"));
  } else {
    plot.legend_note(plot_bs_text(bs) +
                     (bs.kind == BainiteStart::Kind::none ? "" : plot_text("off_plot")));
  }
  if (shaded) {
    plot.legend_shade(plot_text("below_ms_legend"));
  }
  const std::string first = shortest_text(fractions.front());
  // In order of preference: the nose, else the shortest time and where it lies, else a note that
  // there is neither. All three concern the first fraction requested.
  if (diagram.nose) {
    plot.legend_marker(
        plot_text("nose_legend", {{"temperature", celsius_text(diagram.nose->temperature_C)},
                                  {"time", significant_text(diagram.nose->time, 3)}}));
  } else if (diagram.shortest) {
    plot.legend_note(plot_text("no_nose_shortest_note",
                               {{"fraction", first},
                                {"time", significant_text(diagram.shortest->time, 3)},
                                {"temperature", celsius_text(diagram.shortest->temperature_C)},
                                {"place", shortest_place(diagram)}}));
  } else {
    plot.legend_note(plot_text("no_nose_note", {{"fraction", first}}));
  }
  const std::string floor_celsius = celsius_text(kTemperatureFactorFloor);
  if (floor_shown) {
    plot.legend_line(plot_text("u_floor_legend", {{"temperature", floor_celsius}}), floor_style);
  } else if (floor_inside) {
    // The grid reaches below the floor, but the floor itself is off the temperature axis: a note
    // stands in for the line.
    plot.legend_note(plot_text("u_floor_grid_note", {{"temperature", floor_celsius}}));
  }
  if (products) {
    plot.legend_gap();
    plot.legend_heading(plot_text("ttt_products_heading"));
    draw_ttt_products(plot, diagram);
    draw_critical_temperatures(plot, *diagram.critical_temperatures);
  }
  legend_measured(plot, measured);
  if (any_row(diagram, kRowBeyondVmax)) {
    plot.legend_note(plot_text("beyond_vmax_note"));
  }
  const std::int64_t outside = diagram.times_outside_plot();
  if (outside > 0) {
    plot.legend_note(
        plot_text("times_outside_note",
                  {{"times", std::to_string(outside) + (outside == 1 ? " time" : " times")}}));
  }

  // Explains the dashed curves under the plot, in the emphasised style.
  if (!trusted) {
    plot.note(plot_text("ttt_untrusted_note"), true);
  }
  plot.note(products ? products_note() : not_modelled_note());
  return plot.finish();
}

}  // namespace ferrokin
