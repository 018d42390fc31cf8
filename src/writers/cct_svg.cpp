#include <algorithm>
#include <numeric>

#include <ferrokin/svg.hpp>
#include <ferrokin/text.hpp>
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

using Point = TimeTemperaturePlot::Point;

// The time axis starts two decades below the fastest cooling: the cooling
// curves leave the start temperature there.
constexpr double kLeadDecadesFactor = 100.0;

constexpr std::string_view kCoolingColour = "#8c8c8c";

}  // namespace

std::string cct_svg(const CctDiagram& diagram) {
  const CctRequest& request = diagram.request;
  std::vector<std::size_t> order(diagram.runs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return diagram.runs[a].cooling_time < diagram.runs[b].cooling_time;
  });
  const double fastest = diagram.runs[order.front()].cooling_time;
  const double slowest = diagram.runs[order.back()].cooling_time;
  TimeTemperaturePlot plot(fastest / kLeadDecadesFactor, slowest, request.finish, request.start);
  plot.begin("CCT diagram of bainite: " + describe(request.steel) + ", cooled from " +
                 shortest_text(request.start) + " to " + shortest_text(request.finish) + " \u00b0C",
             "Time (s)", "Temperature (\u00b0C)");

  for (const std::size_t i : order) {
    const CctRun& run = diagram.runs[i];
    std::vector<std::optional<Point>> points;
    const auto steps = static_cast<std::size_t>(run.trace.step_count);
    points.reserve(steps);
    for (std::size_t k = 0; k < steps; ++k) {
      points.push_back(Point{run.trace.time[k], run.trace.ctemp[k]});
    }
    plot.curve(points, kCoolingColour, "cooling", 1.0);
    plot.tag(Point{run.cooling_time, request.finish}, shortest_text(run.cooling_time) + " s");
  }

  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t f = 0; f < request.fractions.size(); ++f) {
    std::vector<std::optional<Point>> points;
    for (const std::size_t i : order) {
      const auto& reached = diagram.runs[i].reached[f];
      points.push_back(reached ? std::optional<Point>(Point{reached->time, reached->celsius})
                               : std::nullopt);
    }
    plot.curve(points, palette[f % palette.size()], "curve", 2.0);
    plot.dots(points, palette[f % palette.size()], "reached");
  }

  const double ms = diagram.ms_celsius;
  const bool ms_shown = plot.shows_temperature(ms);
  if (ms_shown) {
    plot.horizontal_line(ms, "Ms " + fixed_text(ms, 1) + " \u00b0C", "ms-line");
  }
  const CriticalCooling& critical = diagram.critical;
  std::string critical_text;
  if (critical.kind != CriticalCooling::Kind::none) {
    critical_text = std::string("critical cooling time ") +
                    (critical.kind == CriticalCooling::Kind::longest ? "\u2265 " : "") +
                    shortest_text(critical.cooling_time) + " s";
    plot.vertical_line(critical.cooling_time, critical_text, "critical-line");
  }

  plot.legend_heading("Bainite, fraction");
  plot.legend_heading("of the specimen");
  for (std::size_t f = 0; f < request.fractions.size(); ++f) {
    plot.legend_line(shortest_text(request.fractions[f]), palette[f % palette.size()]);
  }
  plot.legend_note("");
  plot.legend_line("cooling curves", kCoolingColour);
  if (ms_shown) {
    plot.legend_line("Ms " + fixed_text(ms, 1) + " \u00b0C", "#000000", "8 5");
  } else {
    plot.legend_note("Ms " + fixed_text(ms, 1) + " \u00b0C (off the plot)");
  }
  if (critical.kind != CriticalCooling::Kind::none) {
    plot.legend_line(critical_text, "#000000", "3 4");
  } else {
    plot.legend_note("no critical cooling time:");
    plot.legend_note("every cooling reaches " + shortest_text(request.fractions.front()));
  }
  return plot.finish();
}

}  // namespace ferrokin
