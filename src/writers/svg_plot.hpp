#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrokin {

// A plot of temperature (C, linear, upwards) against time (s, log10, to the
// right) as SVG 1.1 text: a fixed canvas with the plot area on the left and
// the legend on the right. Coordinates are SVG user units.
class TimeTemperaturePlot {
 public:
  struct Point {
    double seconds = 0.0;
    double celsius = 0.0;
  };

  // The time axis spans whole decades covering [shortest, longest] (positive,
  // finite); the temperature axis covers [lowest, highest], widened to ticks.
  TimeTemperaturePlot(double shortest, double longest, double lowest, double highest);

  bool shows_temperature(double celsius) const {
    return celsius >= low_celsius_ && celsius <= high_celsius_;
  }
  bool shows_time(double seconds) const;

  // Document start, title, axes with decade ticks and labels, grid.
  void begin(std::string_view title, std::string_view x_label, std::string_view y_label);
  // Grey band from the bottom of the plot up to `celsius`, labelled.
  void shade_below(double celsius, std::string_view label);
  // A curve through the points; std::nullopt breaks it. Points off the axes
  // break it too. `css_class` names the kind of curve for readers of the file.
  void curve(const std::vector<std::optional<Point>>& points, std::string_view colour,
             std::string_view css_class, double width, std::string_view dash = {});
  // A dot at every point shown.
  void dots(const std::vector<std::optional<Point>>& points, std::string_view colour,
            std::string_view css_class);
  // Dashed horizontal line across the plot at `celsius`, labelled at its right end.
  void horizontal_line(double celsius, std::string_view label, std::string_view css_class);
  // Dashed vertical line at `seconds`, labelled at its top.
  void vertical_line(double seconds, std::string_view label, std::string_view css_class);
  // A marker with a label beside it.
  void marker(Point at, std::string_view label, std::string_view css_class);
  // A text beside the point where a curve ends.
  void tag(Point at, std::string_view text);

  // Legend entries, drawn top down at the right of the plot.
  void legend_heading(std::string_view text);
  void legend_line(std::string_view text, std::string_view colour, std::string_view dash = {});
  void legend_marker(std::string_view text);
  void legend_shade(std::string_view text);
  void legend_note(std::string_view text);

  // Closes the document and hands it over.
  std::string finish();

  static const std::vector<std::string_view>& palette();

 private:
  double x(double seconds) const;
  double y(double celsius) const;
  void axes(std::string_view x_label, std::string_view y_label);
  void legend_note_at(std::string_view text);  // text of an entry, then the next row

  std::string svg_;
  int low_decade_ = 0;
  int high_decade_ = 1;
  double low_celsius_ = 0.0;
  double high_celsius_ = 1.0;
  double tick_celsius_ = 1.0;
  double legend_y_ = 0.0;
};

// Text made safe for XML character data and attribute values.
std::string xml_escape(std::string_view text);

}  // namespace ferrokin
