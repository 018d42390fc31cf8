#include <algorithm>
#include <array>
#include <cmath>

#include <ferrokin/critical_temperatures.hpp>
#include <ferrokin/svg.hpp>
#include <ferrokin/text.hpp>
#include "writers/plot_notes.hpp"
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

// The canvas of the diagrams' plots, with two plots in its plot area.
using namespace plot_layout;

constexpr double kTitleToPlot = 36.0;
// The temperature plot above, the fractions below it, the time axis under both.
constexpr double kTemperatureHeight = 280.0;
constexpr double kPlotGap = 28.0;
constexpr double kFractionHeight = 200.0;

constexpr std::int32_t kMostTicks = 10;
constexpr std::array<double, 4> kTickMantissas{1.0, 2.0, 2.5, 5.0};
constexpr double kCurveWidth = 1.8;
constexpr std::string_view kMartensiteDash = "7 4";
constexpr std::string_view kFerritePearliteDash = "2 3";

// One axis of a plot, linear, from `low` to `high` in ticks of `tick`.
struct Axis {
  double low = 0.0;
  double high = 1.0;
  double tick = 1.0;
};

// Round ticks covering [low, high], at most kMostTicks of them.
Axis axis_over(double low, double high) {
  if (!(high > low)) {
    const double pad = std::max(std::fabs(low) * 0.05, 1.0);
    low -= pad;
    high += pad;
  }
  const double rough = (high - low) / kMostTicks;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  double tick = 10.0 * decade;
  for (const double m : kTickMantissas) {
    if (m * decade >= rough) {
      tick = m * decade;
      break;
    }
  }
  return {std::floor(low / tick) * tick, std::ceil(high / tick) * tick, tick};
}

// A tick's label with as many decimals as the tick has: 0.2 gives 0.4 and 0.6,
// 2.5 gives 12.5 and 15.
std::string tick_text(double value, double tick) {
  int decimals = 0;
  while (decimals < 9 && std::fabs(tick * std::pow(10.0, decimals) -
                                   std::round(tick * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  std::string text = fixed_text(value, decimals);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return text;
}

// The ticks of an axis, counted rather than summed so that none drifts.
std::vector<double> ticks_of(const Axis& axis) {
  std::vector<double> ticks;
  const auto count = static_cast<std::int32_t>(std::round((axis.high - axis.low) / axis.tick));
  for (std::int32_t i = 0; i <= count; ++i) {
    ticks.push_back(axis.low + i * axis.tick);
  }
  return ticks;
}

// A panel: an axis of values up the side over the shared time axis.
struct Panel {
  double top = 0.0;
  double bottom = 0.0;
  Axis values;

  double y(double value) const {
    return bottom - (value - values.low) / (values.high - values.low) * (bottom - top);
  }
};

class HistoryPlot {
 public:
  HistoryPlot(std::string title, Axis time) : title_(std::move(title)), time_(time) {}

  double x(double seconds) const {
    return kLeft + (seconds - time_.low) / (time_.high - time_.low) * (kRight - kLeft);
  }

  // The title; where the first plot starts.
  double begin() {
    const WrappedText lines = wrap_text(title_, kWidth - 2 * kMargin, kTitleSize);
    body_ += svg_text("title", kWidth / 2, kTitleBaseline, lines.font_size, kTitleLine, lines.lines,
                      " text-anchor=\"middle\"");
    legend_y_ = kTitleBaseline + static_cast<double>(lines.lines.size() - 1) * kTitleLine +
                kTitleToPlot + 10.0;
    return legend_y_ - 10.0;
  }

  // The panel's frame, grid and value ticks; the time ticks and their labels
  // where `time_labels`.
  void frame(const Panel& p, std::string_view y_label, bool time_labels) {
    std::string grid;
    std::string ticks;
    std::string labels;
    auto line = [](double x1, double y1, double x2, double y2) {
      return "<line x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" +
             svg_number(x2) + "\" y2=\"" + svg_number(y2) + "\"/>\n";
    };
    for (const double t : ticks_of(time_)) {
      const double px = x(t);
      grid += line(px, p.top, px, p.bottom);
      ticks += line(px, p.bottom, px, p.bottom + 6);
      if (time_labels) {
        labels += "<text class=\"x-tick\" x=\"" + svg_number(px) + "\" y=\"" +
                  svg_number(p.bottom + 22) + "\" text-anchor=\"middle\">" +
                  xml_escape(tick_text(t, time_.tick)) + "</text>\n";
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
    body_ += "<g class=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n" + grid + "</g>\n";
    body_ += "<g class=\"ticks\" stroke=\"#000000\" stroke-width=\"1\">\n" + ticks + "</g>\n";
    body_ +=
        "<g class=\"tick-labels\" font-family=\"sans-serif\" font-size=\"13\" fill=\"#000000\">\n" +
        labels + "</g>\n";
    body_ += "<rect class=\"frame\" x=\"" + svg_number(kLeft) + "\" y=\"" + svg_number(p.top) +
             "\" width=\"" + svg_number(kRight - kLeft) + "\" height=\"" +
             svg_number(p.bottom - p.top) +
             "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
    const double label_y = (p.top + p.bottom) / 2;
    body_ += svg_text(
        "y-label", 28, label_y, 15, 0, {std::string(y_label)},
        " text-anchor=\"middle\" transform=\"rotate(-90 28 " + svg_number(label_y) + ")\"");
    if (time_labels) {
      body_ += svg_text("x-label", (kLeft + kRight) / 2, p.bottom + 50, 15, 0, {"Time (s)"},
                        " text-anchor=\"middle\"");
      bottom_ = p.bottom + 55;
    }
  }

  // A curve through the rows from `first` on, each row's value by `value`.
  template <typename Value>
  void curve(const Panel& p, const std::vector<HistoryRow>& rows, std::size_t first, Value value,
             std::string_view colour, std::string_view css_class, std::string_view dash = {}) {
    if (first >= rows.size()) {
      return;
    }
    std::string d;
    for (std::size_t i = first; i < rows.size(); ++i) {
      d += (d.empty() ? "M" : " L") + svg_number(x(rows[i].time)) + "," +
           svg_number(p.y(value(rows[i])));
    }
    if (first + 1 == rows.size()) {
      d += " l0.01,0";  // a lone point still shows as a round dot
    }
    body_ += "<path" + svg_attribute("class", css_class) + svg_attribute("d", d) +
             " fill=\"none\"" + svg_attribute("stroke", colour) +
             svg_attribute("stroke-width", svg_number(kCurveWidth)) +
             (dash.empty() ? std::string() : svg_attribute("stroke-dasharray", dash)) +
             " stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
  }

  void legend_heading(std::string_view text) {
    legend_text(text, kLegendX, "legend-heading", true);
  }

  void legend_line(std::string_view text, std::string_view colour, std::string_view dash = {}) {
    body_ += "<line class=\"legend-line\" x1=\"" + svg_number(kLegendX) + "\" y1=\"" +
             svg_number(legend_y_) + "\" x2=\"" + svg_number(kLegendX + 30) + "\" y2=\"" +
             svg_number(legend_y_) + "\"" + svg_attribute("stroke", colour) +
             svg_attribute("stroke-width", svg_number(kCurveWidth)) +
             (dash.empty() ? std::string() : svg_attribute("stroke-dasharray", dash)) + "/>\n";
    legend_text(text, kLegendTextX, "legend-text", false);
  }

  void legend_gap() { legend_y_ += kLegendRow / 2; }

  void note(std::string text) { notes_.push_back(std::move(text)); }

  std::string finish() {
    double ink = std::max(bottom_, legend_bottom_);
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

 private:
  void legend_text(std::string_view text, double left, std::string_view css_class, bool bold) {
    const WrappedText wrapped = wrap_text(text, kLegendRight - left, kLegendSize, bold);
    body_ += svg_text(css_class, left, legend_y_ + 4, wrapped.font_size, kLegendLine, wrapped.lines,
                      bold ? " font-weight=\"bold\"" : "");
    const double extra = static_cast<double>(wrapped.lines.size() - 1) * kLegendLine;
    legend_bottom_ = legend_y_ + 8 + extra;
    legend_y_ += kLegendRow + extra;
  }

  std::string title_;
  Axis time_;
  std::string body_;
  std::vector<std::string> notes_;
  double bottom_ = 0.0;  // lowest ink of the plots
  double legend_y_ = 0.0;
  double legend_bottom_ = 0.0;
};

// "node 1: B 23 %, M 60 %, RA 17 %" at the end of a history below its Ms,
// "node 1: B 23 %, austenite 77 % (above Ms)" at the end of one above it.
// With every product, "node 1: F 40 %, P 12 %, B 23 %, ..." and the hardness.
std::string legend_entry(const HistoryCurve& curve, Phases phases) {
  const HistoryRow& end = curve.points.back();
  std::string text = valid_utf8(curve.name) + ": ";
  if (phases == Phases::all) {
    text += "F " + percent_number(end.ferrite_fraction) + " %, P " +
            percent_number(end.pearlite_fraction) + " %, ";
  }
  text += "B " + percent_number(end.bainite_fraction) + " %";
  if (end.status == HistoryStatus::martensite) {
    return text + ", M " + percent_number(end.martensite) + " %, RA " +
           percent_number(end.retained_austenite) + " %";
  }
  return text + ", austenite " + percent_number(end.retained_austenite) + " % (above Ms)";
}

std::string stepping_note(const HistoryOptions& options) {
  const std::string search =
      options.search == Search::converged ? "converged searches" : "the exact searches";
  if (options.substeps > 0) {
    return "Each interval between two rows is split into " + std::to_string(options.substeps) +
           " equal steps (" + search + ").";
  }
  return "Steps of at most " + shortest_text(options.max_step) +
         " K are inserted between rows by linear interpolation (" + search + ").";
}

}  // namespace

std::vector<std::size_t> drawn_histories(std::size_t count) {
  std::vector<std::size_t> drawn;
  if (count <= kMostHistoriesDrawn) {
    for (std::size_t i = 0; i < count; ++i) {
      drawn.push_back(i);
    }
    return drawn;
  }
  // The first and the last, and the others evenly between: across a
  // finite-element file they run from one end of the part to the other.
  for (std::size_t i = 0; i < kMostHistoriesDrawn; ++i) {
    drawn.push_back(i * (count - 1) / (kMostHistoriesDrawn - 1));
  }
  return drawn;
}

HistorySampler::HistorySampler(std::size_t most) : most_(std::max<std::size_t>(most, 2)) {}

void HistorySampler::add(const HistoryRow& row) {
  if (rows_ % stride_ == 0) {
    kept_.push_back(row);
    if (kept_.size() >= 2 * most_) {
      // Every other one: the rows kept are those at multiples of the stride.
      std::size_t j = 0;
      for (std::size_t i = 0; i < kept_.size(); i += 2) {
        kept_[j++] = kept_[i];
      }
      kept_.resize(j);
      stride_ *= 2;
    }
  }
  last_ = row;
  ++rows_;
}

std::vector<HistoryRow> HistorySampler::points() const {
  std::vector<HistoryRow> points = kept_;
  if (rows_ > 0 && (rows_ - 1) % stride_ != 0) {
    points.push_back(last_);
  }
  return points;
}

std::string history_svg(const Steel& steel, const HistoryOptions& options,
                        const std::vector<HistoryCurve>& curves, std::size_t computed) {
  double first_time = 0.0;
  double last_time = 0.0;
  double lowest = 0.0;
  double highest = 0.0;
  bool any = false;
  for (const HistoryCurve& c : curves) {
    for (const HistoryRow& r : c.points) {
      first_time = any ? std::min(first_time, r.time) : r.time;
      last_time = any ? std::max(last_time, r.time) : r.time;
      lowest = any ? std::min(lowest, r.celsius) : r.celsius;
      highest = any ? std::max(highest, r.celsius) : r.celsius;
      any = true;
    }
  }
  const bool all = options.phases == Phases::all;
  HistoryPlot plot("Thermal histories: " + describe(steel), axis_over(first_time, last_time));
  Panel temperature;
  temperature.top = plot.begin();
  temperature.bottom = temperature.top + kTemperatureHeight;
  temperature.values = axis_over(lowest, highest);
  Panel fraction;
  fraction.top = temperature.bottom + kPlotGap;
  fraction.bottom = fraction.top + kFractionHeight;
  fraction.values = {0.0, 1.0, 0.2};
  plot.frame(temperature, "Temperature (\u00b0C)", false);
  plot.frame(fraction, "Fraction of the specimen", true);

  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t h = 0; h < curves.size(); ++h) {
    const std::vector<HistoryRow>& rows = curves[h].points;
    const std::string_view colour = palette[h % palette.size()];
    plot.curve(
        temperature, rows, 0, [](const HistoryRow& r) { return r.celsius; }, colour, "temperature");
    plot.curve(
        fraction, rows, 0, [](const HistoryRow& r) { return r.bainite_fraction; }, colour,
        "bainite");
    const auto start = std::find_if(rows.begin(), rows.end(), [](const HistoryRow& r) {
      return r.status == HistoryStatus::martensite;
    });
    plot.curve(
        fraction, rows, static_cast<std::size_t>(start - rows.begin()),
        [](const HistoryRow& r) { return r.martensite; }, colour, "martensite", kMartensiteDash);
    if (all) {
      plot.curve(
          fraction, rows, 0,
          [](const HistoryRow& r) { return r.ferrite_fraction + r.pearlite_fraction; }, colour,
          "ferrite-pearlite", kFerritePearliteDash);
    }
  }

  plot.legend_heading(all ? "Histories, with what each leaves at its end: F ferrite, P pearlite, "
                            "B bainite, M martensite, RA retained austenite"
                          : "Histories, with what each leaves at its end: B bainite, M "
                            "martensite, RA retained austenite");
  for (std::size_t h = 0; h < curves.size(); ++h) {
    if (!curves[h].points.empty()) {
      plot.legend_line(legend_entry(curves[h], options.phases), palette[h % palette.size()]);
    }
  }
  plot.legend_gap();
  plot.legend_line("temperature (above); bainite (below)", "#000000");
  plot.legend_line(
      "martensite, from the first step below the Ms of the austenite left (the "
      "Koistinen-Marburger estimate)",
      "#000000", kMartensiteDash);
  if (all) {
    plot.legend_line("ferrite and pearlite together", "#000000", kFerritePearliteDash);
  }

  if (computed > curves.size()) {
    plot.note(std::to_string(curves.size()) + " of " + std::to_string(computed) +
              " histories are drawn, spread evenly over the file's columns from the first to "
              "the last; the CSV and the summary hold every one.");
  }
  if (std::any_of(curves.begin(), curves.end(), [](const HistoryCurve& c) {
        return c.rows > static_cast<std::int64_t>(c.points.size());
      })) {
    plot.note(
        "Long histories are drawn through a sample of their rows, spread evenly and "
        "ending with the last; the CSV holds every row.");
  }
  if (all) {
    plot.note(stepping_note(options) +
              " Below the Ms of the austenite left the ferrite, pearlite and bainite are "
              "frozen and the rest of the austenite becomes martensite.");
    plot.note("Ferrite and pearlite after Li et al. (1998), with Ae3 " +
              std::string(ae3_form_name(options.ae3)) +
              " and Ae1 after Andrews (1965); the bainite is the model's own, from the "
              "austenite as the ferrite enriched it (docs/phases.md).");
  } else {
    plot.note(stepping_note(options) +
              " Below the Ms of the austenite left the bainite fraction is frozen and the rest "
              "of the austenite becomes martensite.");
    plot.note(not_modelled_note());
  }
  return plot.finish();
}

}  // namespace ferrokin
