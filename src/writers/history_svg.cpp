/*
 * Draws thermal histories as an SVG with two panels over one time axis, temperature above and
 * product fractions below. Ahead of the drawing, one function chooses which histories to show when
 * there are many, and a sampler thins a long history while its rows arrive. The drawing takes its
 * axis ranges from the rows it is given, adds the curves, then the legend and the notes. Curve and
 * legend entry are tied by the index of the history, which picks the colour in both places.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include <ferrokin/formats/svg.hpp>
#include <ferrokin/model/products/critical_temperatures.hpp>
#include <ferrokin/model/text.hpp>
#include "shared/history_sampler.hpp"
#include "shared/utf8.hpp"
#include "writers/linear_plot.hpp"
#include "writers/plot_notes.hpp"
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

// The temperature plot above, the fractions below it, the time axis under both.
constexpr double kTemperatureHeight = 280.0;
constexpr double kPlotGap = 28.0;
constexpr double kFractionHeight = 200.0;

// The curves of one history share its colour, so in the lower panel only the dash tells the
// products apart; bainite is drawn without one. The legend uses the same constants.
constexpr std::string_view kMartensiteDash = "7 4";
constexpr std::string_view kFerritePearliteDash = "2 3";

// A curve through the rows from `first` on, each row's value by `value`.
template <typename Value>
std::vector<PlotPoint> rows_curve(const std::vector<HistoryRow>& rows, std::size_t first,
                                  Value value) {
  std::vector<PlotPoint> points;
  for (std::size_t i = first; i < rows.size(); ++i) {
    points.push_back({rows[i].time, value(rows[i])});
  }
  return points;
}

// "node 1: B 23 %, M 60 %, RA 17 %" at the end of a history below its Ms,
// "node 1: B 23 %, austenite 77 % (above Ms)" at the end of one above it.
// With every product, "node 1: F 40 %, P 12 %, B 23 %, ..." and the hardness.
std::string legend_entry(const HistoryCurve& curve, Phases phases) {
  // Needs at least one row; history_svg() skips empty histories before it calls this.
  const HistoryRow& end = curve.points.back();
  // XML text has to be validly encoded, so the name goes through valid_utf8 before it enters the
  // legend.
  std::string text = valid_utf8(curve.name) + ": ";
  if (phases == Phases::all) {
    text += "F " + percent_number(end.ferrite_fraction) + " %, P " +
            percent_number(end.pearlite_fraction) + " %, ";
  }
  text += "B " + percent_number(end.bainite_fraction) + " %";
  // The same field is shown under two labels: beside martensite it is the retained austenite,
  // otherwise it is all the austenite still left.
  if (end.status == HistoryStatus::martensite) {
    return text + ", M " + percent_number(end.martensite) + " %, RA " +
           percent_number(end.retained_austenite) + " %";
  }
  return text + ", austenite " + percent_number(end.retained_austenite) + " % (above Ms)";
}

// A positive substeps takes precedence, and max_step is then not mentioned.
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
    // The product is formed before the whole-number division, so the last index comes out as
    // exactly count - 1. With a limit of 8 and 10 histories this gives 0, 1, 2, 3, 5, 6, 7, 9. As
    // count exceeds the limit here, each index is larger than the one before and none repeats. The
    // limit itself must be above 1.
    drawn.push_back(i * (count - 1) / (kMostHistoriesDrawn - 1));
  }
  return drawn;
}

// A limit under 2 is raised to 2, so thinning starts at four kept rows at the earliest.
HistorySampler::HistorySampler(std::size_t most) : most_(std::max<std::size_t>(most, 2)) {}

// Thins a history of unknown length in bounded memory: after each call fewer than twice the limit
// are kept, namely the rows whose index is a multiple of the stride. With a limit of 2, rows 0 to
// 3 fill the store and leave 0 and 2 at stride 2; after row 6 it holds 0 and 4 at stride 4.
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
      // Has to change together with the halving, or later rows would be kept at a closer spacing
      // than the earlier ones.
      stride_ *= 2;
    }
  }
  // Remembered whatever the stride, since the end state of a history must not be lost to thinning.
  last_ = row;
  ++rows_;
}

// Adds the last row only if the stride passed over it, so it is never there twice. The result can
// hold up to twice the limit.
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
  // The first row seen sets all four limits, so the starting zeros do not stretch the axes. They
  // remain only when no curve has a row.
  bool any = false;
  for (const HistoryCurve& c : curves) {
    for (const HistoryRow& r : c.points) {
      first_time = any ? std::min(first_time, r.time) : r.time;
      last_time = any ? std::max(last_time, r.time) : r.time;
      lowest = any ? std::min(lowest, r.temperature_C) : r.temperature_C;
      highest = any ? std::max(highest, r.temperature_C) : r.temperature_C;
      any = true;
    }
  }
  const bool all = options.phases == Phases::all;
  LinearPlot plot("Thermal histories: " + describe(steel), axis_over(first_time, last_time),
                  "Time (s)");
  Panel temperature;
  temperature.top = plot.begin();
  temperature.bottom = temperature.top + kTemperatureHeight;
  temperature.values = axis_over(lowest, highest);
  Panel fraction;
  fraction.top = temperature.bottom + kPlotGap;
  fraction.bottom = fraction.top + kFractionHeight;
  // Fixed limits, not taken from the rows, so a fraction sits at the same height in each drawing.
  fraction.values = {0.0, 1.0, 0.2};
  plot.frame(temperature, "Temperature (\u00b0C)", false);
  plot.frame(fraction, "Fraction of the specimen", true);

  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t h = 0; h < curves.size(); ++h) {
    const std::vector<HistoryRow>& rows = curves[h].points;
    // Colours start again when there are more histories than palette entries.
    const std::string_view colour = palette[h % palette.size()];
    plot.curve(temperature,
               rows_curve(rows, 0, [](const HistoryRow& r) { return r.temperature_C; }), colour,
               "temperature");
    plot.curve(fraction,
               rows_curve(rows, 0, [](const HistoryRow& r) { return r.bainite_fraction; }), colour,
               "bainite");
    // When no row has reached martensite, start is the end of the rows and the curve gets no
    // points.
    const auto start = std::find_if(rows.begin(), rows.end(), [](const HistoryRow& r) {
      return r.status == HistoryStatus::martensite;
    });
    plot.curve(fraction,
               rows_curve(rows, static_cast<std::size_t>(start - rows.begin()),
                          [](const HistoryRow& r) { return r.martensite; }),
               colour, "martensite", kMartensiteDash);
    if (all) {
      plot.curve(
          fraction,
          rows_curve(rows, 0,
                     [](const HistoryRow& r) { return r.ferrite_fraction + r.pearlite_fraction; }),
          colour, "ferrite-pearlite", kFerritePearliteDash);
    }
  }

  plot.legend_heading(all ? "Histories, with what each leaves at its end: F ferrite, P pearlite, "
                            "B bainite, M martensite, RA retained austenite"
                          : "Histories, with what each leaves at its end: B bainite, M "
                            "martensite, RA retained austenite");
  // An empty history is skipped but still uses up its index, which keeps the remaining colours in
  // step with the curves.
  for (std::size_t h = 0; h < curves.size(); ++h) {
    if (!curves[h].points.empty()) {
      plot.legend_line(legend_entry(curves[h], options.phases), palette[h % palette.size()]);
    }
  }
  plot.legend_gap();
  // Black, because these lines explain the line styles and belong to no single history.
  plot.legend_line("temperature (above); bainite (below)", "#000000");
  plot.legend_line(
      "martensite, from the first step below the Ms of the austenite left (the "
      "Koistinen-Marburger estimate)",
      "#000000", kMartensiteDash);
  if (all) {
    plot.legend_line("ferrite and pearlite together", "#000000", kFerritePearliteDash);
  }

  // `computed` counts the histories that were calculated, `curves` the ones passed in for drawing.
  if (computed > curves.size()) {
    plot.note(std::to_string(curves.size()) + " of " + std::to_string(computed) +
              " histories are drawn, spread evenly over the file's columns from the first to "
              "the last; the CSV and the summary hold every one.");
  }
  // A curve was thinned if its history had more rows than the points it carries.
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
