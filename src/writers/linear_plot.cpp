/*
 * Builds one SVG document as text for plots with linear axes. Data values pass through
 * LinearPlot::x and Panel::y to canvas positions, and the drawing calls append markup to body_, so
 * what is drawn later lies over what came before. begin has to come first, because it sets
 * legend_y_ for the legend calls and returns the top of the first panel. A frame call with
 * x_labels then records bottom_, and finish places the held notes below plot and legend and sizes
 * the canvas.
 */
#include "writers/linear_plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <ferrokin/model/text.hpp>

namespace ferrokin {
namespace {

using namespace plot_layout;

constexpr double kTitleToPlot = 36.0;
constexpr std::int32_t kMostTicks = 10;
constexpr std::array<double, 4> kTickMantissas{1.0, 2.0, 2.5, 5.0};

// A tick's label with as many decimals as the tick has: 0.2 gives 0.4 and 0.6,
// 2.5 gives 12.5 and 15.
std::string tick_text(double value, double tick) {
  int decimals = 0;
  // Stops at the fewest decimals that make the scaled tick whole: 0.25 goes 0.25, 2.5, 25 and
  // gives 2. The tolerance absorbs binary rounding.
  while (decimals < 9 && std::fabs(tick * std::pow(10.0, decimals) -
                                   std::round(tick * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  std::string text = fixed_text(value, decimals);
  // Zeros may go only behind a decimal point; without this test "100" would shrink to "1".
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return text;
}

// The ticks of an axis, counted rather than summed so that none drifts.
std::vector<double> ticks_of(const LinearAxis& axis) {
  std::vector<double> ticks;
  // Rounded, since truncating a quotient just under a whole number would lose the last tick. Both
  // ends count: 0 to 1 by 0.2 gives six ticks.
  const auto count = static_cast<std::int32_t>(std::round((axis.high - axis.low) / axis.tick));
  for (std::int32_t i = 0; i <= count; ++i) {
    ticks.push_back(axis.low + i * axis.tick);
  }
  return ticks;
}

std::string line(double x1, double y1, double x2, double y2) {
  return "<line x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" +
         svg_number(x2) + "\" y2=\"" + svg_number(y2) + "\"/>\n";
}

}  // namespace

LinearAxis axis_over(double low, double high) {
  if (!(high > low)) {
    // Equal ends would give a zero span and no logarithm below, so they are spread apart: 5
    // becomes 4 to 6, 300 becomes 285 to 315.
    const double pad = std::max(std::fabs(low) * 0.05, 1.0);
    low -= pad;
    high += pad;
  }
  const double rough = (high - low) / kMostTicks;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  // Used when no mantissa reaches the rough step: 0 to 730 has rough 73 and decade 10, even 5 * 10
  // falls short, and the tick is 100.
  double tick = 10.0 * decade;
  for (const double m : kTickMantissas) {
    if (m * decade >= rough) {
      tick = m * decade;
      break;
    }
  }
  // Both ends move outward to multiples of the tick, which keeps the tick values round: 3 to 47
  // with tick 5 becomes 0 to 50.
  return {std::floor(low / tick) * tick, std::ceil(high / tick) * tick, tick};
}

LinearPlot::LinearPlot(std::string title, LinearAxis x, std::string x_label)
    : title_(std::move(title)), x_(x), x_label_(std::move(x_label)) {}

// Values outside the axis are not clamped and land beyond kLeft or kRight. The axis ends must
// differ, or this divides by zero.
double LinearPlot::x(double value) const {
  return kLeft + (value - x_.low) / (x_.high - x_.low) * (kRight - kLeft);
}

double LinearPlot::begin() {
  const WrappedText lines = wrap_text(title_, kWidth - 2 * kMargin, kTitleSize);
  body_ += svg_text("title", kWidth / 2, kTitleBaseline, lines.font_size, kTitleLine, lines.lines,
                    " text-anchor=\"middle\"");
  // Each title line after the first pushes the legend and the panels down by kTitleLine; the panel
  // top lies 10 above the first legend row.
  legend_y_ = kTitleBaseline + static_cast<double>(lines.lines.size() - 1) * kTitleLine +
              kTitleToPlot + 10.0;
  return legend_y_ - 10.0;
}

void LinearPlot::frame(const Panel& p, std::string_view y_label, bool x_labels) {
  std::string grid;
  std::string ticks;
  std::string labels;
  for (const double t : ticks_of(x_)) {
    const double px = x(t);
    grid += line(px, p.top, px, p.bottom);
    ticks += line(px, p.bottom, px, p.bottom + 6);
    if (x_labels) {
      labels += "<text class=\"x-tick\" x=\"" + svg_number(px) + "\" y=\"" +
                svg_number(p.bottom + 22) + "\" text-anchor=\"middle\">" +
                xml_escape(tick_text(t, x_.tick)) + "</text>\n";
    }
  }
  for (const double v : ticks_of(p.values)) {
    const double py = p.y(v);
    grid += line(kLeft, py, kRight, py);
    ticks += line(kLeft - 6, py, kLeft, py);
    labels += "<text class=\"y-tick\" x=\"" + svg_number(kLeft - 10) + "\" y=\"" +
              svg_number(py + 4) + "\" text-anchor=\"end\">" +
              xml_escape(tick_text(v, p.values.tick)) + "</text>\n";
  }
  // SVG paints in document order, so the grid goes in first and the ticks, labels and frame stay
  // on top of it.
  body_ += "<g class=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n" + grid + "</g>\n";
  body_ += "<g class=\"ticks\" stroke=\"#000000\" stroke-width=\"1\">\n" + ticks + "</g>\n";
  body_ +=
      "<g class=\"tick-labels\" font-family=\"sans-serif\" font-size=\"13\" fill=\"#000000\">\n" +
      labels + "</g>\n";
  body_ += "<rect class=\"frame\" x=\"" + svg_number(kLeft) + "\" y=\"" + svg_number(p.top) +
           "\" width=\"" + svg_number(kRight - kLeft) + "\" height=\"" +
           svg_number(p.bottom - p.top) +
           "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
  // The label is turned about its own anchor, which keeps it centred on the panel's height.
  const double label_y = (p.top + p.bottom) / 2;
  body_ +=
      svg_text("y-label", 28, label_y, 15, 0, {std::string(y_label)},
               " text-anchor=\"middle\" transform=\"rotate(-90 28 " + svg_number(label_y) + ")\"");
  if (x_labels) {
    body_ += svg_text("x-label", (kLeft + kRight) / 2, p.bottom + 50, 15, 0, {x_label_},
                      " text-anchor=\"middle\"");
    // Only a panel with x labels sets this, so finish knows the plot's depth from that call. The x
    // label's baseline is at 50, leaving 5 for descenders.
    bottom_ = p.bottom + 55;
  }
}

void LinearPlot::curve(const Panel& p, const std::vector<PlotPoint>& points,
                       std::string_view colour, std::string_view css_class, std::string_view dash,
                       double width) {
  std::string d;
  std::size_t run = 0;  // points in the piece so far
  for (const PlotPoint& point : points) {
    if (std::isnan(point.value)) {
      // A bare move paints nothing, so a tiny segment is added for the round line cap to act on.
      // The values 1, NaN, 2, 3 give a dot and then a line.
      if (run == 1) {
        d += " l0.01,0";  // a lone point still shows as a round dot
      }
      run = 0;
      continue;
    }
    d += (run == 0 ? (d.empty() ? "M" : " M") : " L") + svg_number(x(point.x)) + "," +
         svg_number(p.y(point.value));
    ++run;
  }
  // No NaN follows the last point, so a lone one at the end is handled here.
  if (run == 1) {
    d += " l0.01,0";
  }
  if (d.empty()) {
    return;
  }
  body_ += "<path" + svg_attribute("class", css_class) + svg_attribute("d", d) + " fill=\"none\"" +
           svg_attribute("stroke", colour) + svg_attribute("stroke-width", svg_number(width)) +
           (dash.empty() ? std::string() : svg_attribute("stroke-dasharray", dash)) +
           " stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
}

void LinearPlot::band(const Panel& p, const std::vector<PlotPoint>& lower,
                      const std::vector<PlotPoint>& upper, std::string_view colour,
                      std::string_view css_class) {
  // One polygon per stretch where both bounds have values.
  const std::size_t n = std::min(lower.size(), upper.size());
  std::size_t begin = 0;
  while (begin < n) {
    while (begin < n && (std::isnan(lower[begin].value) || std::isnan(upper[begin].value))) {
      ++begin;
    }
    std::size_t end = begin;
    while (end < n && !std::isnan(lower[end].value) && !std::isnan(upper[end].value)) {
      ++end;
    }
    if (end > begin) {
      std::string d;
      for (std::size_t i = begin; i < end; ++i) {
        d += (d.empty() ? "M" : " L") + svg_number(x(upper[i].x)) + "," +
             svg_number(p.y(upper[i].value));
      }
      // Runs back along the lower bound so that the outline closes without crossing over. The test
      // comes before the decrement, so the unsigned index stops cleanly even when begin is 0.
      for (std::size_t i = end; i-- > begin;) {
        d += " L" + svg_number(x(lower[i].x)) + "," + svg_number(p.y(lower[i].value));
      }
      body_ += "<path" + svg_attribute("class", css_class) + svg_attribute("d", d + " Z") +
               svg_attribute("fill", colour) + " fill-opacity=\"0.22\" stroke=\"none\"/>\n";
    }
    begin = end;
  }
}

void LinearPlot::dots(const Panel& p, const std::vector<PlotPoint>& points, std::string_view colour,
                      std::string_view css_class) {
  for (const PlotPoint& point : points) {
    if (!std::isnan(point.value)) {
      body_ += "<circle" + svg_attribute("class", css_class) +
               svg_attribute("cx", svg_number(x(point.x))) +
               svg_attribute("cy", svg_number(p.y(point.value))) + " r=\"2.6\"" +
               svg_attribute("fill", colour) + "/>\n";
    }
  }
}

void LinearPlot::legend_heading(std::string_view text) {
  legend_text(text, kLegendX, "legend-heading", true);
}

void LinearPlot::legend_line(std::string_view text, std::string_view colour,
                             std::string_view dash) {
  body_ += "<line class=\"legend-line\" x1=\"" + svg_number(kLegendX) + "\" y1=\"" +
           svg_number(legend_y_) + "\" x2=\"" + svg_number(kLegendX + 30) + "\" y2=\"" +
           svg_number(legend_y_) + "\"" + svg_attribute("stroke", colour) +
           svg_attribute("stroke-width", svg_number(1.8)) +
           (dash.empty() ? std::string() : svg_attribute("stroke-dasharray", dash)) + "/>\n";
  // Comes after the sample line, because legend_text moves legend_y_ on to the next row.
  legend_text(text, kLegendTextX, "legend-text", false);
}

void LinearPlot::legend_shade(std::string_view text, std::string_view colour) {
  body_ += "<rect class=\"legend-shade\" x=\"" + svg_number(kLegendX) + "\" y=\"" +
           svg_number(legend_y_ - 7) + "\" width=\"30\" height=\"14\"" +
           svg_attribute("fill", colour) + " fill-opacity=\"0.22\"/>\n";
  legend_text(text, kLegendTextX, "legend-text", false);
}

void LinearPlot::legend_gap() {
  // Leaves legend_bottom_ alone, so a gap after the last entry does not lengthen the canvas.
  legend_y_ += kLegendRow / 2;
}

// Held until finish, as the place of a note depends on how far the plot and legend reach.
void LinearPlot::note(std::string text) {
  notes_.push_back(std::move(text));
}

// Belongs at the end, once: the notes are appended to body_, and a second call would write them
// again.
std::string LinearPlot::finish() {
  double ink = std::max(bottom_, legend_bottom_);
  // The 55 undoes what frame added to bottom_, so notes start kNotesBelowPlot under the panel, or
  // lower where the legend reaches further.
  double baseline = std::max(bottom_ + kNotesBelowPlot - 55, legend_bottom_ + kNoteLine);
  for (const std::string& n : notes_) {
    const WrappedText wrapped = wrap_text(n, kWidth - 2 * kMargin, kNoteSize);
    body_ += svg_text("note", kMargin, baseline, wrapped.font_size, kNoteLine, wrapped.lines,
                      " fill=\"#333333\"");
    const double last = baseline + static_cast<double>(wrapped.lines.size() - 1) * kNoteLine;
    ink = last + 4;
    baseline = last + kNoteLine + kNoteGap;
  }
  return svg_document(title_, kWidth, std::ceil(ink + 12), body_);
}

void LinearPlot::legend_text(std::string_view text, double left, std::string_view css_class,
                             bool bold) {
  const WrappedText wrapped = wrap_text(text, kLegendRight - left, kLegendSize, bold);
  body_ += svg_text(css_class, left, legend_y_ + 4, wrapped.font_size, kLegendLine, wrapped.lines,
                    bold ? " font-weight=\"bold\"" : "");
  // Three wrapped lines add two kLegendLine, both to the legend's bottom and to the start of the
  // next row.
  const double extra = static_cast<double>(wrapped.lines.size() - 1) * kLegendLine;
  legend_bottom_ = legend_y_ + 8 + extra;
  legend_y_ += kLegendRow + extra;
}

}  // namespace ferrokin
