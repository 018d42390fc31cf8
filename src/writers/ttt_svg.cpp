#include <cmath>

#include <ferrokin/svg.hpp>
#include <ferrokin/text.hpp>
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

using Point = TimeTemperaturePlot::Point;

// Time axis of a diagram without a time to show.
constexpr double kEmptyShortest = 0.1;  // s
constexpr double kEmptyLongest = 1e5;   // s

bool plottable(double seconds) {
  return seconds > 0.0 && std::isfinite(seconds);
}

std::string celsius_text(double celsius) {
  return fixed_text(celsius, 1) + " \u00b0C";
}

}  // namespace

std::string ttt_svg(const TttDiagram& diagram) {
  const std::vector<double>& fractions = diagram.request.fractions;
  double shortest = 0.0;
  double longest = 0.0;
  for (const TttRow& row : diagram.rows) {
    for (const double t : row.times) {
      if (plottable(t)) {
        shortest = shortest == 0.0 ? t : std::min(shortest, t);
        longest = std::max(longest, t);
      }
    }
  }
  if (shortest == 0.0) {
    shortest = kEmptyShortest;
    longest = kEmptyLongest;
  }
  TimeTemperaturePlot plot(shortest, longest, diagram.rows.front().celsius,
                           diagram.rows.back().celsius);
  plot.begin("TTT diagram of bainite: " + describe(diagram.request.steel), "Time (s)",
             "Temperature (\u00b0C)");

  const double ms = diagram.ms_celsius;
  const bool ms_shown = plot.shows_temperature(ms);
  if (ms_shown || ms > diagram.rows.back().celsius) {
    plot.shade_below(ms, "below Ms");
  }

  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t f = 0; f < fractions.size(); ++f) {
    std::vector<std::optional<Point>> points;
    points.reserve(diagram.rows.size());
    for (const TttRow& row : diagram.rows) {
      if (row.bainite && plottable(row.times[f])) {
        points.push_back(Point{row.times[f], row.celsius});
      } else {
        points.push_back(std::nullopt);
      }
    }
    plot.curve(points, palette[f % palette.size()], "curve", 2.0);
  }

  if (ms_shown) {
    plot.horizontal_line(ms, "Ms " + celsius_text(ms), "ms-line");
  }
  const BainiteStart& bs = diagram.bs;
  const bool bs_shown = bs.kind != BainiteStart::Kind::none && plot.shows_temperature(bs.celsius);
  const std::string bs_text = (bs.kind == BainiteStart::Kind::at_range_top ? "Bs \u2265 " : "Bs ") +
                              celsius_text(bs.celsius);
  if (bs_shown) {
    plot.horizontal_line(bs.celsius, bs_text, "bs-line");
  }
  std::string nose_text;
  if (diagram.nose) {
    nose_text = "nose " + celsius_text(diagram.nose->celsius) + ", " +
                significant_text(diagram.nose->time, 3) + " s";
    plot.marker(Point{diagram.nose->time, diagram.nose->celsius}, "nose", "nose");
  }

  plot.legend_heading("Fraction of the");
  plot.legend_heading("attainable bainite");
  for (std::size_t f = 0; f < fractions.size(); ++f) {
    plot.legend_line(shortest_text(fractions[f]), palette[f % palette.size()]);
  }
  plot.legend_note("");
  if (ms_shown) {
    plot.legend_line("Ms " + celsius_text(ms), "#000000", "8 5");
  } else {
    plot.legend_note("Ms " + celsius_text(ms) + " (off the plot)");
  }
  if (bs_shown) {
    plot.legend_line(bs_text, "#000000", "8 5");
  } else {
    plot.legend_note("Bs: no bainite on this grid");
  }
  if (diagram.nose) {
    plot.legend_marker(nose_text);
  }
  if (ms_shown || ms > diagram.rows.back().celsius) {
    plot.legend_shade("below Ms");
  }
  const std::int64_t outside = diagram.times_outside_plot();
  if (outside > 0) {
    plot.legend_note(std::to_string(outside) + (outside == 1 ? " time" : " times") +
                     " not positive or not finite:");
    plot.legend_note("left out of the curves");
  }
  return plot.finish();
}

}  // namespace ferrokin
