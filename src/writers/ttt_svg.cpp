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

// The u floor's thin line, and the dash of the curves of a steel beyond the
// kinetic law's range.
constexpr TimeTemperaturePlot::LineStyle kFloorLine{"#6d6d6d", 0.8, "2 3"};
constexpr std::string_view kUntrustedDash = "6 4";

bool plottable(double seconds) {
  return seconds > 0.0 && std::isfinite(seconds);
}

bool any_row(const TttDiagram& diagram, std::uint32_t status) {
  for (const TttRow& row : diagram.rows) {
    if ((row.status & status) != 0) {
      return true;
    }
  }
  return false;
}

PlotExtent extent(const TttDiagram& diagram, const std::vector<MeasuredPoint>& measured) {
  PlotExtent e{0.0, 0.0, diagram.rows.front().temperature_C, diagram.rows.back().temperature_C};
  for (const TttRow& row : diagram.rows) {
    for (const double t : row.times) {
      if (row.bainite && plottable(t)) {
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
  const bool products = diagram.critical_temperatures.has_value() &&
                        diagram.product_rows.size() == diagram.rows.size();
  plot.begin(
      (products ? "TTT diagram: " : "TTT diagram of bainite: ") + describe(diagram.request.steel),
      "Time (s)", "Temperature (\u00b0C)");

  const double ms = diagram.ms_celsius;
  const bool ms_known = is_result(diagram.ms_status);
  const bool shaded = ms_known && ms > plot.lowest_shown();
  if (shaded) {
    plot.shade_below(ms, "below Ms");
  }

  // Beyond the kinetic law's carbon range its times are not to be trusted:
  // the curves are dashed.
  const bool trusted = kinetics_in_range(diagram.rows.front().thermo.xbar);
  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t f = 0; f < fractions.size(); ++f) {
    std::vector<std::optional<Point>> points;
    points.reserve(diagram.rows.size());
    for (const TttRow& row : diagram.rows) {
      if (row.bainite && plottable(row.times[f])) {
        points.push_back(Point{row.times[f], row.temperature_C});
      } else {
        points.push_back(std::nullopt);
      }
    }
    plot.curve(points, palette[f % palette.size()], "curve", 2.0,
               trusted ? std::string_view() : kUntrustedDash);
  }

  const bool ms_shown = ms_known && plot.shows_temperature(ms);
  if (ms_shown) {
    plot.horizontal_line(ms, "Ms of the steel " + celsius_text(ms), "ms-line");
  }
  const BainiteStart& bs = diagram.bs;
  const bool bs_shown = bs.kind != BainiteStart::Kind::none && plot.shows_temperature(bs.celsius);
  if (bs_shown) {
    plot.horizontal_line(bs.celsius, plot_bs_text(bs), "bs-line", kBsLineStyle);
  }
  const bool floor_inside = *diagram.grid.from_C < kTemperatureFactorFloor;
  const bool floor_shown = floor_inside && plot.shows_temperature(kTemperatureFactorFloor);
  if (floor_shown) {
    plot.horizontal_line(kTemperatureFactorFloor, "u floor", "u-floor-line", kFloorLine,
                         Side::left);
  }
  if (diagram.nose) {
    plot.marker(Point{diagram.nose->time, diagram.nose->celsius}, "nose", "nose");
  }
  draw_measured(plot, measured);

  plot.legend_heading(fraction_heading(diagram.request.fraction_of));
  for (std::size_t f = 0; f < fractions.size(); ++f) {
    plot.legend_line(shortest_text(fractions[f]),
                     {palette[f % palette.size()], 2.0, trusted ? "" : kUntrustedDash});
  }
  plot.legend_gap();
  if (ms_shown) {
    plot.legend_line(plot_ms_text(ms, diagram.ms_status), {});
  } else if (!ms_known) {
    plot.legend_note(plot_ms_text(ms, diagram.ms_status));
  } else {
    plot.legend_note(plot_ms_text(ms, diagram.ms_status) + ", " +
                     (ms < plot.lowest_shown() ? "below" : "above") + " the plot");
  }
  if (bs_shown) {
    plot.legend_line(plot_bs_text(bs), kBsLineStyle);
  } else {
    plot.legend_note(plot_bs_text(bs) +
                     (bs.kind == BainiteStart::Kind::none ? "" : ", off the plot"));
  }
  if (shaded) {
    plot.legend_shade("below Ms: martensite forms first");
  }
  if (diagram.nose) {
    plot.legend_marker("nose " + celsius_text(diagram.nose->celsius) + ", " +
                       significant_text(diagram.nose->time, 3) + " s");
  } else if (diagram.shortest) {
    plot.legend_note(
        "No nose between Ms and Bs: the shortest time to " + shortest_text(fractions.front()) +
        ", " + significant_text(diagram.shortest->time, 3) + " s, lies at " +
        celsius_text(diagram.shortest->celsius) + ", at " + shortest_place(diagram) + ".");
  } else {
    plot.legend_note("No nose: no time to " + shortest_text(fractions.front()) + " above Ms.");
  }
  if (floor_shown) {
    plot.legend_line("u floor at " + celsius_text(kTemperatureFactorFloor) +
                         ": below it the curves' shape follows the floor 0.3 of the kinetic "
                         "law's temperature factor, not the steel",
                     kFloorLine);
  } else if (floor_inside) {
    plot.legend_note("The whole grid lies below " + celsius_text(kTemperatureFactorFloor) +
                     ", where the kinetic law's temperature factor is held at its floor 0.3: "
                     "the curves' shape follows the floor, not the steel.");
  }
  if (products) {
    plot.legend_gap();
    plot.legend_heading("Ferrite and pearlite, each reaction on its own");
    draw_ttt_products(plot, diagram);
    draw_critical_temperatures(plot, *diagram.critical_temperatures);
  }
  legend_measured(plot, measured);
  if (any_row(diagram, kRowBeyondVmax)) {
    plot.legend_note(
        "A fraction of the specimen above vmax is never reached: its curve stops "
        "there.");
  }
  const std::int64_t outside = diagram.times_outside_plot();
  if (outside > 0) {
    plot.legend_note(std::to_string(outside) + (outside == 1 ? " time" : " times") +
                     " not positive or not finite: left out of the curves.");
  }

  if (!trusted) {
    plot.note(
        "This steel's carbon lies beyond the kinetic law's range (about 0.7 wt% C): its "
        "times are outside the law's range of validity and not to be trusted; the curves "
        "are dashed.",
        true);
  }
  plot.note(products ? products_note() : not_modelled_note());
  return plot.finish();
}

}  // namespace ferrokin
