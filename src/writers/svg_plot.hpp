#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <ferrokin/formats/svg.hpp>

namespace ferrokin {

// The width a text takes in a sans-serif font of `font_size` user units,
// estimated from the advance widths of DejaVu Sans (wider than Helvetica and
// Arial, so a text that fits by this estimate fits in those too).
double text_width(std::string_view text, double font_size, bool bold = false);

// A text broken at its blanks into lines no wider than `width`; where one word
// alone is wider, the font shrinks until it fits.
struct WrappedText {
  std::vector<std::string> lines;
  double font_size = 0.0;
};
WrappedText wrap_text(std::string_view text, double width, double font_size, bool bold = false);

// The stroke of a line: by default the dashed black of the Ms line.
struct PlotLineStyle {
  std::string_view colour = "#000000";
  double width = 1.3;
  std::string_view dash = "8 5";
};

// The stroke of the plots' line of `meaning` (plot_line).
PlotLineStyle line_style(std::string_view meaning);

// What every plot's canvas shares, in SVG user units: a fixed width (the
// height follows from what it holds), the plot area on the left, the legend
// on the right, the notes underneath.
namespace plot_layout {
inline constexpr double kWidth = 1040.0;
// The plot area's left and right.
inline constexpr double kLeft = 90.0;
inline constexpr double kRight = 700.0;
// Title: centred, wrapped to the canvas less a margin on each side.
inline constexpr double kTitleSize = 17.0;
inline constexpr double kTitleBaseline = 30.0;
inline constexpr double kTitleLine = 21.0;
inline constexpr double kMargin = 24.0;
// Legend: swatches from kLegendX, their texts from kLegendTextX to kLegendRight.
inline constexpr double kLegendX = 725.0;
inline constexpr double kLegendTextX = kLegendX + 38.0;
inline constexpr double kLegendRight = kWidth - 14.0;
inline constexpr double kLegendRow = 20.0;   // from one entry to the next
inline constexpr double kLegendLine = 16.0;  // between the lines of one entry
inline constexpr double kLegendSize = 13.0;
// Notes under the plot, below the x-axis label and the legend.
inline constexpr double kNotesBelowPlot = 80.0;
inline constexpr double kNoteSize = 12.0;
inline constexpr double kNoteLine = 16.0;
inline constexpr double kNoteGap = 5.0;
}  // namespace plot_layout

// A plot of temperature (C, linear, upwards) against time (s, log10, to the
// right) as SVG 1.1 text: a canvas of fixed width with the title on top, the
// plot area on the left, the legend on the right and the notes underneath.
// The canvas grows downwards to hold the title, the legend and the notes, so
// that no text is cut off. Coordinates are SVG user units.
class TimeTemperaturePlot {
 public:
  struct Point {
    double seconds = 0.0;
    double celsius = 0.0;
  };
  using LineStyle = PlotLineStyle;
  enum class Side { left, right };

  // The time axis spans whole decades covering [shortest, longest] (positive,
  // finite); the temperature axis covers [lowest, highest], widened to ticks.
  TimeTemperaturePlot(double shortest, double longest, double lowest, double highest);

  bool shows_temperature(double celsius) const {
    return celsius >= low_celsius_ && celsius <= high_celsius_;
  }
  bool shows_time(double seconds) const;
  bool shows(Point p) const { return shows_time(p.seconds) && shows_temperature(p.celsius); }
  double lowest_shown() const { return low_celsius_; }  // C

  // Title (wrapped to the canvas), axes with decade ticks and labels, grid.
  void begin(std::string_view title, std::string_view x_label, std::string_view y_label);
  // Grey band from the bottom of the plot up to `celsius`, labelled.
  void shade_below(double celsius, std::string_view label);
  // A curve through the points; std::nullopt breaks it. Points off the axes
  // break it too. `css_class` names the kind of curve for readers of the file.
  void curve(const std::vector<std::optional<Point>>& points, std::string_view colour,
             std::string_view css_class, double width, std::string_view dash = {});
  // A light fill between two lines given over the same points (a product's
  // start and finish over the coolings): a point missing or off the axes in
  // either breaks it.
  void band(const std::vector<std::optional<Point>>& from,
            const std::vector<std::optional<Point>>& to, std::string_view colour,
            std::string_view css_class);
  // A dot at every point shown.
  void dots(const std::vector<std::optional<Point>>& points, std::string_view colour,
            std::string_view css_class);
  // Horizontal line across the plot at `celsius`, labelled above it at one end:
  // at `side`, or at the other where a tag drawn before lies under the label
  // there and not at the other.
  void horizontal_line(double celsius, std::string_view label, std::string_view css_class,
                       const LineStyle& style = {}, Side side = Side::right);
  // An open circle with a label beside it.
  void marker(Point at, std::string_view label, std::string_view css_class);
  // The measured points shown: diamonds with their labels beside them.
  void measured(const std::vector<MeasuredPoint>& points);
  // A text reading upwards beside the point where a curve ends: to its right,
  // or to its left where the right would reach the frame. With `halo` on a
  // white ground and over everything else the plot draws, so that the lines
  // it crosses do not cross the text.
  void tag(Point at, std::string_view text, bool halo = false);

  // Legend entries, drawn top down at the right of the plot, each wrapped to
  // the legend's width.
  void legend_heading(std::string_view text);
  void legend_line(std::string_view text, const LineStyle& style);
  void legend_marker(std::string_view text);
  void legend_measured(std::string_view text);
  void legend_dot(std::string_view text, std::string_view colour);
  void legend_shade(std::string_view text);
  void legend_note(std::string_view text);
  void legend_gap();

  // A paragraph under the plot, across the canvas; `emphasis` sets it in bold
  // dark red, for what a reader must not miss.
  void note(std::string_view text, bool emphasis = false);

  // Closes the document, its canvas as tall as what it holds, and hands it over.
  std::string finish();

  static const std::vector<std::string_view>& palette();

 private:
  struct Note {
    std::string text;
    bool emphasis = false;
  };

  double x(double seconds) const;
  double y(double celsius) const;
  void axes(std::string_view x_label, std::string_view y_label);
  // The wrapped text of an entry from `left`, then the next entry's row.
  void legend_text(std::string_view text, double left, std::string_view css_class, double font_size,
                   bool bold);
  // Where a label beside the point (px, py) of the plot goes, and its size.
  void label_beside(double px, double py, double clearance, std::string_view text,
                    std::string_view css_class, double font_size);

  // The box a text takes on the plot, to keep labels off each other.
  struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool overlaps(const Box& other) const {
      return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
  };
  bool under_a_tag(const Box& box) const;

  std::vector<Box> tags_;  // the boxes of the tags drawn so far
  std::string title_;
  std::string body_;
  std::string overlay_;  // the tags with a halo, drawn over the body
  std::vector<Note> notes_;
  std::int32_t low_decade_ = 0;
  std::int32_t high_decade_ = 1;
  double low_celsius_ = 0.0;
  double high_celsius_ = 1.0;
  double tick_celsius_ = 1.0;
  double top_ = 0.0;
  double bottom_ = 0.0;
  double legend_y_ = 0.0;       // centre of the next legend entry's first line
  double legend_bottom_ = 0.0;  // lowest ink of the legend so far
};

// Text made safe for XML character data and attribute values.
std::string xml_escape(std::string_view text);

// The pieces every plot is made of.

// A coordinate with two decimals: finer than any screen, and short.
std::string svg_number(double value);
// ` name="value"`, the value escaped.
std::string svg_attribute(std::string_view name, std::string_view value);
// A text element of one or more lines, each line a tspan at its own baseline
// `line_height` below the one before; `extra` holds further attributes.
std::string svg_text(std::string_view css_class, double x, double y, double font_size,
                     double line_height, const std::vector<std::string>& lines,
                     std::string_view extra = {});
// The whole document: a white canvas of the size given, its title, the body.
std::string svg_document(std::string_view title, double width, double height,
                         std::string_view body);

}  // namespace ferrokin
