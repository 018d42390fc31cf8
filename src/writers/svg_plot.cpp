#include "writers/svg_plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <ferrokin/text.hpp>

namespace ferrokin {
namespace {

// Canvas and plot area, SVG user units (pixels at 100 %).
constexpr double kWidth = 980.0;
constexpr double kHeight = 620.0;
constexpr double kLeft = 90.0;
constexpr double kRight = 700.0;
constexpr double kTop = 70.0;
constexpr double kBottom = 540.0;
constexpr double kLegendX = 725.0;
constexpr double kLegendRow = 20.0;

constexpr int kMostDecadeLabels = 12;
constexpr int kMostTemperatureTicks = 12;
constexpr std::array<double, 11> kTemperatureTicks{1,  2,   5,   10,  20, 25,
                                                   50, 100, 200, 250, 500};  // C

const char* const kFont = "font-family=\"sans-serif\"";

// Coordinates with two decimals: finer than any screen, and short.
std::string at(double value) {
  return fixed_text(value, 2);
}

std::string attr(std::string_view name, std::string_view value) {
  return std::string(" ") + std::string(name) + "=\"" + xml_escape(value) + "\"";
}

std::string dash_attr(std::string_view dash) {
  return dash.empty() ? std::string() : attr("stroke-dasharray", dash);
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const std::vector<std::string_view>& TimeTemperaturePlot::palette() {
  static const std::vector<std::string_view> colours{"#1f4e9c", "#c0392b", "#1e8449", "#7d3c98",
                                                     "#d35400", "#117a65", "#884e2a", "#2e4053"};
  return colours;
}

TimeTemperaturePlot::TimeTemperaturePlot(double shortest, double longest, double lowest,
                                         double highest) {
  low_decade_ = static_cast<int>(std::floor(std::log10(shortest)));
  high_decade_ = static_cast<int>(std::ceil(std::log10(longest)));
  if (high_decade_ <= low_decade_) {
    high_decade_ = low_decade_ + 1;
  }
  if (!(highest > lowest)) {
    lowest -= 10.0;
    highest += 10.0;
  }
  tick_celsius_ = kTemperatureTicks.back();
  for (const double tick : kTemperatureTicks) {
    if ((highest - lowest) / tick <= kMostTemperatureTicks) {
      tick_celsius_ = tick;
      break;
    }
  }
  low_celsius_ = std::floor(lowest / tick_celsius_) * tick_celsius_;
  high_celsius_ = std::ceil(highest / tick_celsius_) * tick_celsius_;
  legend_y_ = kTop + 10.0;
}

bool TimeTemperaturePlot::shows_time(double seconds) const {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) {
    return false;
  }
  const double decade = std::log10(seconds);
  return decade >= low_decade_ && decade <= high_decade_;
}

double TimeTemperaturePlot::x(double seconds) const {
  const double decade = std::log10(seconds);
  return kLeft + (decade - low_decade_) / (high_decade_ - low_decade_) * (kRight - kLeft);
}

double TimeTemperaturePlot::y(double celsius) const {
  return kBottom - (celsius - low_celsius_) / (high_celsius_ - low_celsius_) * (kBottom - kTop);
}

void TimeTemperaturePlot::begin(std::string_view title, std::string_view x_label,
                                std::string_view y_label) {
  svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + at(kWidth) +
          "\" height=\"" + at(kHeight) + "\" viewBox=\"0 0 " + at(kWidth) + " " + at(kHeight) +
          "\">\n";
  svg_ += "<title>" + xml_escape(title) + "</title>\n";
  svg_ += "<rect x=\"0\" y=\"0\" width=\"" + at(kWidth) + "\" height=\"" + at(kHeight) +
          "\" fill=\"#ffffff\"/>\n";
  svg_ += "<text class=\"title\" x=\"" + at(kWidth / 2) + "\" y=\"32\" " + kFont +
          " font-size=\"17\" text-anchor=\"middle\">" + xml_escape(title) + "</text>\n";
  axes(x_label, y_label);
}

void TimeTemperaturePlot::axes(std::string_view x_label, std::string_view y_label) {
  std::string grid;
  std::string ticks;
  std::string labels;
  const int decades = high_decade_ - low_decade_;
  const int label_every = (decades + kMostDecadeLabels - 1) / kMostDecadeLabels;
  for (int d = low_decade_; d <= high_decade_; ++d) {
    const double px = x(std::pow(10.0, d));
    grid += "<line x1=\"" + at(px) + "\" y1=\"" + at(kTop) + "\" x2=\"" + at(px) + "\" y2=\"" +
            at(kBottom) + "\"/>\n";
    ticks += "<line x1=\"" + at(px) + "\" y1=\"" + at(kBottom) + "\" x2=\"" + at(px) + "\" y2=\"" +
             at(kBottom + 7) + "\"/>\n";
    if ((d - low_decade_) % label_every == 0) {
      labels += "<text class=\"x-tick\" x=\"" + at(px) + "\" y=\"" + at(kBottom + 25) +
                "\" text-anchor=\"middle\">10<tspan dy=\"-7\" font-size=\"10\">" +
                std::to_string(d) + "</tspan></text>\n";
    }
    if (d < high_decade_ && label_every == 1) {
      for (int m = 2; m <= 9; ++m) {
        const double mx = x(m * std::pow(10.0, d));
        ticks += "<line x1=\"" + at(mx) + "\" y1=\"" + at(kBottom) + "\" x2=\"" + at(mx) +
                 "\" y2=\"" + at(kBottom + 4) + "\"/>\n";
      }
    }
  }
  for (double c = low_celsius_; c <= high_celsius_ + tick_celsius_ / 2; c += tick_celsius_) {
    const double py = y(c);
    grid += "<line x1=\"" + at(kLeft) + "\" y1=\"" + at(py) + "\" x2=\"" + at(kRight) + "\" y2=\"" +
            at(py) + "\"/>\n";
    ticks += "<line x1=\"" + at(kLeft - 6) + "\" y1=\"" + at(py) + "\" x2=\"" + at(kLeft) +
             "\" y2=\"" + at(py) + "\"/>\n";
    labels += "<text class=\"y-tick\" x=\"" + at(kLeft - 10) + "\" y=\"" + at(py + 4) +
              "\" text-anchor=\"end\">" + shortest_text(c) + "</text>\n";
  }
  svg_ += "<g class=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n" + grid + "</g>\n";
  svg_ += "<g class=\"ticks\" stroke=\"#000000\" stroke-width=\"1\">\n" + ticks + "</g>\n";
  svg_ += std::string("<g class=\"tick-labels\" ") + kFont +
          " font-size=\"13\" fill=\"#000000\">\n" + labels + "</g>\n";
  svg_ += "<rect class=\"frame\" x=\"" + at(kLeft) + "\" y=\"" + at(kTop) + "\" width=\"" +
          at(kRight - kLeft) + "\" height=\"" + at(kBottom - kTop) +
          "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
  svg_ += "<text class=\"x-label\" x=\"" + at((kLeft + kRight) / 2) + "\" y=\"" + at(kBottom + 55) +
          "\" " + kFont + " font-size=\"15\" text-anchor=\"middle\">" + xml_escape(x_label) +
          "</text>\n";
  const double label_y = (kTop + kBottom) / 2;
  svg_ += "<text class=\"y-label\" x=\"28\" y=\"" + at(label_y) + "\" " + kFont +
          " font-size=\"15\" text-anchor=\"middle\" transform=\"rotate(-90 28 " + at(label_y) +
          ")\">" + xml_escape(y_label) + "</text>\n";
}

void TimeTemperaturePlot::shade_below(double celsius, std::string_view label) {
  const double top = std::clamp(y(celsius), kTop, kBottom);
  svg_ += "<rect class=\"below-ms\" x=\"" + at(kLeft) + "\" y=\"" + at(top) + "\" width=\"" +
          at(kRight - kLeft) + "\" height=\"" + at(kBottom - top) +
          "\" fill=\"#9e9e9e\" fill-opacity=\"0.22\"/>\n";
  if (kBottom - top > 24) {
    svg_ += "<text class=\"below-ms-label\" x=\"" + at(kRight - 8) + "\" y=\"" + at(kBottom - 8) +
            "\" " + kFont + " font-size=\"12\" fill=\"#555555\" text-anchor=\"end\">" +
            xml_escape(label) + "</text>\n";
  }
}

void TimeTemperaturePlot::curve(const std::vector<std::optional<Point>>& points,
                                std::string_view colour, std::string_view css_class, double width,
                                std::string_view dash) {
  std::string d;
  std::string dots;
  std::size_t run = 0;  // points in the current piece
  std::optional<Point> lone;
  auto close_piece = [&] {
    if (run == 1 && lone) {
      // A piece of one point draws nothing as a path: a dot shows it.
      dots += "<circle cx=\"" + at(x(lone->seconds)) + "\" cy=\"" + at(y(lone->celsius)) +
              "\" r=\"" + at(width + 0.8) + "\" fill=\"" + std::string(colour) + "\"/>\n";
    }
    run = 0;
  };
  for (const auto& p : points) {
    if (!p || !shows_time(p->seconds) || !shows_temperature(p->celsius)) {
      close_piece();
      continue;
    }
    d += (run == 0 ? (d.empty() ? "M" : " M") : " L") + at(x(p->seconds)) + "," + at(y(p->celsius));
    lone = p;
    ++run;
  }
  close_piece();
  svg_ += "<path" + attr("class", css_class) + attr("d", d) + " fill=\"none\"" +
          attr("stroke", colour) + attr("stroke-width", at(width)) + dash_attr(dash) +
          " stroke-linejoin=\"round\"/>\n";
  svg_ += dots;
}

void TimeTemperaturePlot::dots(const std::vector<std::optional<Point>>& points,
                               std::string_view colour, std::string_view css_class) {
  for (const auto& p : points) {
    if (p && shows_time(p->seconds) && shows_temperature(p->celsius)) {
      svg_ += "<circle" + attr("class", css_class) + " cx=\"" + at(x(p->seconds)) + "\" cy=\"" +
              at(y(p->celsius)) + "\" r=\"3.5\"" + attr("fill", colour) + "/>\n";
    }
  }
}

void TimeTemperaturePlot::horizontal_line(double celsius, std::string_view label,
                                          std::string_view css_class) {
  const double py = y(celsius);
  svg_ += "<line" + attr("class", css_class) + " x1=\"" + at(kLeft) + "\" y1=\"" + at(py) +
          "\" x2=\"" + at(kRight) + "\" y2=\"" + at(py) +
          "\" stroke=\"#000000\" stroke-width=\"1.3\" stroke-dasharray=\"8 5\"/>\n";
  svg_ += "<text" + attr("class", std::string(css_class) + "-label") + " x=\"" + at(kRight - 6) +
          "\" y=\"" + at(py - 5) + "\" " + kFont + " font-size=\"13\" text-anchor=\"end\">" +
          xml_escape(label) + "</text>\n";
}

void TimeTemperaturePlot::vertical_line(double seconds, std::string_view label,
                                        std::string_view css_class) {
  const double px = x(seconds);
  svg_ += "<line" + attr("class", css_class) + " x1=\"" + at(px) + "\" y1=\"" + at(kTop) +
          "\" x2=\"" + at(px) + "\" y2=\"" + at(kBottom) +
          "\" stroke=\"#000000\" stroke-width=\"1.3\" stroke-dasharray=\"3 4\"/>\n";
  svg_ += "<text" + attr("class", std::string(css_class) + "-label") + " x=\"" + at(px + 5) +
          "\" y=\"" + at(kTop + 16) + "\" " + kFont + " font-size=\"13\">" + xml_escape(label) +
          "</text>\n";
}

void TimeTemperaturePlot::marker(Point p, std::string_view label, std::string_view css_class) {
  const double px = x(p.seconds);
  const double py = y(p.celsius);
  svg_ += "<circle" + attr("class", css_class) + " cx=\"" + at(px) + "\" cy=\"" + at(py) +
          "\" r=\"5\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
  svg_ += "<text" + attr("class", std::string(css_class) + "-label") + " x=\"" + at(px + 9) +
          "\" y=\"" + at(py - 6) + "\" " + kFont + " font-size=\"13\">" + xml_escape(label) +
          "</text>\n";
}

void TimeTemperaturePlot::tag(Point p, std::string_view text) {
  // Upright along the right of the curve's end, reading upwards.
  const double px = x(p.seconds) + 12;
  const double py = y(p.celsius) - 6;
  svg_ += "<text class=\"tag\" x=\"" + at(px) + "\" y=\"" + at(py) + "\" " + kFont +
          " font-size=\"11\" fill=\"#555555\" transform=\"rotate(-90 " + at(px) + " " + at(py) +
          ")\">" + xml_escape(text) + "</text>\n";
}

void TimeTemperaturePlot::legend_heading(std::string_view text) {
  svg_ += "<text class=\"legend-heading\" x=\"" + at(kLegendX) + "\" y=\"" + at(legend_y_ + 4) +
          "\" " + kFont + " font-size=\"13\" font-weight=\"bold\">" + xml_escape(text) +
          "</text>\n";
  legend_y_ += kLegendRow;
}

void TimeTemperaturePlot::legend_line(std::string_view text, std::string_view colour,
                                      std::string_view dash) {
  svg_ += "<line class=\"legend-line\" x1=\"" + at(kLegendX) + "\" y1=\"" + at(legend_y_) +
          "\" x2=\"" + at(kLegendX + 30) + "\" y2=\"" + at(legend_y_) + "\"" +
          attr("stroke", colour) + " stroke-width=\"2\"" + dash_attr(dash) + "/>\n";
  legend_note_at(text);
}

void TimeTemperaturePlot::legend_marker(std::string_view text) {
  svg_ += "<circle class=\"legend-marker\" cx=\"" + at(kLegendX + 15) + "\" cy=\"" + at(legend_y_) +
          "\" r=\"5\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
  legend_note_at(text);
}

void TimeTemperaturePlot::legend_shade(std::string_view text) {
  svg_ += "<rect class=\"legend-shade\" x=\"" + at(kLegendX) + "\" y=\"" + at(legend_y_ - 7) +
          "\" width=\"30\" height=\"14\" fill=\"#9e9e9e\" fill-opacity=\"0.22\"/>\n";
  legend_note_at(text);
}

void TimeTemperaturePlot::legend_note(std::string_view text) {
  svg_ += "<text class=\"legend-note\" x=\"" + at(kLegendX) + "\" y=\"" + at(legend_y_ + 4) +
          "\" " + kFont + " font-size=\"12\" fill=\"#333333\">" + xml_escape(text) + "</text>\n";
  legend_y_ += kLegendRow;
}

void TimeTemperaturePlot::legend_note_at(std::string_view text) {
  svg_ += "<text class=\"legend-text\" x=\"" + at(kLegendX + 38) + "\" y=\"" + at(legend_y_ + 4) +
          "\" " + kFont + " font-size=\"13\">" + xml_escape(text) + "</text>\n";
  legend_y_ += kLegendRow;
}

std::string TimeTemperaturePlot::finish() {
  svg_ += "</svg>\n";
  return std::move(svg_);
}

}  // namespace ferrokin
