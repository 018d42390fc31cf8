/*
 * Turns numbers and summaries into the wording of the time-temperature plots, and handles their
 * measured points. Fixed phrases come from plot_text; drawable is the one test by which hold
 * widens the extent and draw_measured counts the points for its note.
 */
#include "writers/plot_notes.hpp"

#include <algorithm>
#include <cmath>

#include <ferrokin/model/text.hpp>

#include "writers/diagram_text.hpp"

namespace ferrokin {
namespace {

// A log axis has no place for zero or negative times; NaN fails the comparison too.
bool drawable(const MeasuredPoint& m) {
  return m.seconds > 0.0 && std::isfinite(m.seconds) && std::isfinite(m.temperature_C);
}

}  // namespace

std::string celsius_text(double celsius) {
  return fixed_text(celsius, 1) + " \u00b0C";
}

std::string percent_number(double share) {
  const double p = 100.0 * share;
  // One decimal would round these to 0.0, so a share of 0.0004 gives "<0.1" while an exact 0 stays
  // "0.0".
  if (p > 0.0 && p < 0.05) {
    return "<0.1";
  }
  return fixed_text(p, p < 10.0 ? 1 : 0);
}

std::string with_degree_signs(std::string text) {
  // The character after the C decides, so " CCT" is left alone. Once the sign is inserted, the
  // same C no longer matches.
  for (std::size_t at = text.find(" C"); at != std::string::npos; at = text.find(" C", at + 2)) {
    const std::size_t after = at + 2;
    if (after == text.size() || text[after] == ' ' || text[after] == ')' || text[after] == ',') {
      text.insert(at + 1, "\u00b0");
    }
  }
  return text;
}

std::string plot_ms_text(double ms_celsius, ValueStatus status) {
  return with_degree_signs(ms_text(ms_celsius, status));
}

std::string plot_bs_text(const BainiteStart& bs) {
  return with_degree_signs(bs_text(bs));
}

std::string fraction_heading(FractionOf of) {
  return plot_text(of == FractionOf::attainable ? "heading_attainable" : "heading_specimen");
}

std::string not_modelled_note() {
  return plot_text("not_modelled_note");
}

// Only widens, so the fields need real values first: a shortest of 0 would stay 0.
void PlotExtent::hold(const std::vector<MeasuredPoint>& measured) {
  for (const MeasuredPoint& m : measured) {
    if (drawable(m)) {
      shortest = std::min(shortest, m.seconds);
      longest = std::max(longest, m.seconds);
      lowest = std::min(lowest, m.temperature_C);
      highest = std::max(highest, m.temperature_C);
    }
  }
}

void draw_measured(TimeTemperaturePlot& plot, const std::vector<MeasuredPoint>& measured) {
  plot.measured(measured);
  const auto left_out = std::count_if(measured.begin(), measured.end(),
                                      [](const MeasuredPoint& m) { return !drawable(m); });
  if (left_out > 0) {
    plot.note(plot_text(
        "measured_left_out_note",
        {{"points", std::to_string(left_out) + " measured point" + (left_out == 1 ? "" : "s")}}));
  }
}

void legend_measured(TimeTemperaturePlot& plot, const std::vector<MeasuredPoint>& measured) {
  // The count covers all measured points, including those the note reports as not drawn.
  if (!measured.empty()) {
    plot.legend_measured(plot_text(
        "measured_legend", {{"points", std::to_string(measured.size()) +
                                           (measured.size() == 1 ? " point" : " points")}}));
  }
}

}  // namespace ferrokin
