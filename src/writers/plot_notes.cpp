#include "writers/plot_notes.hpp"

#include <algorithm>
#include <cmath>

#include <ferrokin/limits.hpp>
#include <ferrokin/martensite_start.hpp>
#include <ferrokin/text.hpp>

namespace ferrokin {
namespace {

bool drawable(const MeasuredPoint& m) {
  return m.seconds > 0.0 && std::isfinite(m.seconds) && std::isfinite(m.celsius);
}

}  // namespace

std::string celsius_text(double celsius) {
  return fixed_text(celsius, 1) + " \u00b0C";
}

std::string plot_ms_text(double ms_celsius) {
  return "Ms of the steel " + celsius_text(ms_celsius) + " (fit " +
         std::to_string(kSteelMsWindow.low) + " to " + std::to_string(kSteelMsWindow.high) + " K)";
}

std::string plot_bs_text(const BainiteStart& bs) {
  switch (bs.kind) {
    case BainiteStart::Kind::none:
      return "no Bs (no bainite from " + shortest_text(kLowestCelsius) + " to 1000 \u00b0C)";
    case BainiteStart::Kind::at_range_top:
      return "Bs \u2265 " + shortest_text(bs.celsius) + " \u00b0C";
    case BainiteStart::Kind::refined:
      break;
  }
  return "Bs " + celsius_text(bs.celsius);
}

std::string fraction_heading(FractionOf of) {
  return of == FractionOf::attainable
             ? "Fraction of the attainable bainite (of vmax, not of the specimen)"
             : "Bainite, fraction of the specimen";
}

std::string not_modelled_note() {
  return "Only bainite (and martensite below Ms) is modelled: ferrite and pearlite, which "
         "dominate slow coolings of many steels, are not, and neither is hardness.";
}

void PlotExtent::hold(const std::vector<MeasuredPoint>& measured) {
  for (const MeasuredPoint& m : measured) {
    if (drawable(m)) {
      shortest = std::min(shortest, m.seconds);
      longest = std::max(longest, m.seconds);
      lowest = std::min(lowest, m.celsius);
      highest = std::max(highest, m.celsius);
    }
  }
}

void draw_measured(TimeTemperaturePlot& plot, const std::vector<MeasuredPoint>& measured) {
  plot.measured(measured);
  const auto left_out = std::count_if(measured.begin(), measured.end(),
                                      [](const MeasuredPoint& m) { return !drawable(m); });
  if (left_out > 0) {
    plot.note(std::to_string(left_out) + " measured point" + (left_out == 1 ? "" : "s") +
              " not drawn: a time must be finite and above 0 s for the log time axis.");
  }
}

void legend_measured(TimeTemperaturePlot& plot, const std::vector<MeasuredPoint>& measured) {
  if (!measured.empty()) {
    plot.legend_measured("measured (" + std::to_string(measured.size()) +
                         (measured.size() == 1 ? " point)" : " points)"));
  }
}

}  // namespace ferrokin
