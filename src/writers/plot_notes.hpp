#pragma once

#include <string>
#include <vector>

#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/svg.hpp>

#include "writers/svg_plot.hpp"

namespace ferrokin {

// What the TTT and CCT plots share: their words and the measured points.

// "298.4 °C".
std::string celsius_text(double celsius);

// A share of the specimen in percent: one decimal below 10 %, else whole; a
// trace that one decimal would show as none is "<0.1".
std::string percent_number(double share);

// The summaries' words with the degree sign before each C that stands for a
// temperature unit: "Bs 462.3 C" -> "Bs 462.3 °C".
std::string with_degree_signs(std::string text);

// ms_text and bs_text with degree signs: "Ms of the steel 298.4 °C (fit 413 to
// 773 K)", "Bs 462.3 °C", "Bs at or above 1000 °C", "no Bs (no bainite from -200
// to 1000 °C)".
std::string plot_ms_text(double ms_celsius, ValueStatus status);
std::string plot_bs_text(const BainiteStart& bs);

// The legend's heading: what the fractions are fractions of.
std::string fraction_heading(FractionOf of);

// The note every diagram carries on what the model leaves out.
std::string not_modelled_note();

// The span of times and temperatures a plot must show.
struct PlotExtent {
  double shortest = 0.0;  // s
  double longest = 0.0;   // s
  double lowest = 0.0;    // C
  double highest = 0.0;   // C

  // Widened to hold every measured point that a log time axis can show.
  void hold(const std::vector<MeasuredPoint>& measured);
};

// The measured points on the plot, their legend entry and a note of those
// that cannot be drawn.
void draw_measured(TimeTemperaturePlot& plot, const std::vector<MeasuredPoint>& measured);

// The legend's entry of the measured points; nothing without any.
void legend_measured(TimeTemperaturePlot& plot, const std::vector<MeasuredPoint>& measured);

}  // namespace ferrokin
