#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "writers/svg_plot.hpp"

namespace ferrokin {

// Plots on linear axes, one or more panels above one another sharing the x
// axis, with the canvas, the legend and the notes of every plot
// (plot_layout).

// One linear axis, from `low` to `high` in ticks of `tick`.
struct LinearAxis {
  double low = 0.0;
  double high = 1.0;
  double tick = 1.0;
};

// Round ticks covering [low, high], at most ten of them.
LinearAxis axis_over(double low, double high);

// A panel: an axis of values up the side over the shared x axis.
struct Panel {
  double top = 0.0;
  double bottom = 0.0;
  LinearAxis values;

  double y(double value) const {
    return bottom - (value - values.low) / (values.high - values.low) * (bottom - top);
  }
};

// A point of a curve; a not-a-number value breaks the curve there.
struct PlotPoint {
  double x = 0.0;
  double value = 0.0;
};

class LinearPlot {
 public:
  LinearPlot(std::string title, LinearAxis x, std::string x_label);

  double x(double value) const;

  // The title; where the first panel starts.
  double begin();
  // The panel's frame, grid and value ticks; the x ticks and their labels
  // under it where `x_labels`.
  void frame(const Panel& p, std::string_view y_label, bool x_labels);
  // A curve through the points, broken where a value is not a number.
  void curve(const Panel& p, const std::vector<PlotPoint>& points, std::string_view colour,
             std::string_view css_class, std::string_view dash = {}, double width = 1.8);
  // The area between two curves of the same x, shaded; left open where
  // either is not a number.
  void band(const Panel& p, const std::vector<PlotPoint>& lower,
            const std::vector<PlotPoint>& upper, std::string_view colour,
            std::string_view css_class);
  // A dot at every point with a value.
  void dots(const Panel& p, const std::vector<PlotPoint>& points, std::string_view colour,
            std::string_view css_class);

  void legend_heading(std::string_view text);
  void legend_line(std::string_view text, std::string_view colour, std::string_view dash = {});
  void legend_shade(std::string_view text, std::string_view colour);
  void legend_gap();

  void note(std::string text);

  // Closes the document, its canvas as tall as what it holds.
  std::string finish();

 private:
  void legend_text(std::string_view text, double left, std::string_view css_class, bool bold);

  std::string title_;
  LinearAxis x_;
  std::string x_label_;
  std::string body_;
  std::vector<std::string> notes_;
  double bottom_ = 0.0;  // lowest ink of the panels
  double legend_y_ = 0.0;
  double legend_bottom_ = 0.0;
};

}  // namespace ferrokin
