#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include <ferrokin/svg.hpp>
#include <ferrokin/text.hpp>
#include "writers/plot_notes.hpp"
#include "writers/products_svg.hpp"
#include "writers/svg_plot.hpp"

namespace ferrokin {
namespace {

using Point = TimeTemperaturePlot::Point;
using LineStyle = TimeTemperaturePlot::LineStyle;

// The time axis starts two decades below the fastest cooling: the cooling
// curves leave the start temperature there.
constexpr double kLeadDecadesFactor = 100.0;

constexpr std::string_view kCoolingColour = "#8c8c8c";
constexpr LineStyle kCoolingLine{kCoolingColour, 1.0, ""};
constexpr LineStyle kCriticalLine{"#000000", 2.4, ""};

// "M 73-95 %" for the two estimates, "M 73 %" where they read the same.
std::string percent_range(std::string_view name, double a, double b) {
  const std::string low = percent_number(std::min(a, b));
  const std::string high = percent_number(std::max(a, b));
  return std::string(name) + " " + low + (low == high ? "" : "-" + high) + " %";
}

// What the cooling leaves at its end: the bainite, and the martensite of the
// two estimates where martensite starts, else the retained austenite.
std::string end_text(const CctRun& run) {
  std::string text = shortest_text(run.cooling_time) + " s";
  if (!run.kinetics_in_range) {
    return text;  // the note says why there is nothing to tell
  }
  text += ": B " + percent_number(run.end_fraction()) + " %";
  switch (run.table.ending) {
    case CoolingEnding::martensite_starts: {
      const MartensiteEstimates& m = run.table.martensite;
      text += ", " + percent_range("M", m.iteration.martensite, m.exponential.martensite);
      break;
    }
    case CoolingEnding::retained_austenite:
      text += ", RA " + percent_number(run.table.retained_austenite) + " %";
      break;
    case CoolingEnding::ms_no_result:
      text += ", Ms of the austenite left: no result";
      break;
    case CoolingEnding::rows_exhausted:
      break;
  }
  return text;
}

// The mean rate and t8/5 of a cooling, e.g. "8.3 K/s, t8/5 36.1 s".
std::string rate_text(const CctRequest& request, const CctRun& run) {
  std::string text = significant_text(run.cooling_rate(request.start, request.finish), 3) + " K/s";
  if (const auto t85 = t8_5(request.start, request.finish, run.cooling_time)) {
    text += ", t8/5 " + significant_text(*t85, 3) + " s";
  }
  return text;
}

std::string critical_text(const CctDiagram& diagram) {
  const CriticalCooling& critical = diagram.critical;
  const CctRun& run = diagram.runs[critical.run];
  const std::string first = shortest_text(diagram.request.fractions.front());
  const std::string time = shortest_text(critical.cooling_time) + " s";
  if (critical.kind == CriticalCooling::Kind::bracketed) {
    return "critical cooling " + time + " (" + rate_text(diagram.request, run) +
           "): it and faster coolings stay below " + first;
  }
  return "slowest cooling " + time + " (" + rate_text(diagram.request, run) + ") stays below " +
         first + ": the critical cooling is this slow or slower";
}

// The highest temperature at which a cooling reaches a fraction, if any.
std::optional<double> highest_reached(const CctDiagram& diagram) {
  std::optional<double> highest;
  for (const CctRun& run : diagram.runs) {
    for (const auto& reached : run.reached) {
      if (reached && (!highest || reached->celsius > *highest)) {
        highest = reached->celsius;
      }
    }
  }
  return highest;
}

std::string bs_note(const CctDiagram& diagram) {
  std::string text =
      "Why bainite forms above Bs on cooling: Bs is the isothermal limit (the TTT diagram's), "
      "where bainite also needs XBAR \u2264 XTO400; continuous cooling in this model admits "
      "bainite wherever XTO400 is not 0, which reaches higher.";
  const std::optional<double> highest = highest_reached(diagram);
  if (highest && *highest > diagram.bs.celsius) {
    text += " Here a fraction is reached up to " + celsius_text(*highest) + ", " +
            fixed_text(*highest - diagram.bs.celsius, 0) + " K above Bs.";
  }
  return text;
}

}  // namespace

std::string cct_svg(const CctDiagram& diagram) {
  return cct_svg(diagram, {});
}

std::string cct_svg(const CctDiagram& diagram, const std::vector<MeasuredPoint>& measured) {
  const CctRequest& request = diagram.request;
  std::vector<std::size_t> order(diagram.runs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return diagram.runs[a].cooling_time < diagram.runs[b].cooling_time;
  });
  PlotExtent e{diagram.runs[order.front()].cooling_time / kLeadDecadesFactor,
               diagram.runs[order.back()].cooling_time, request.finish, request.start};
  e.hold(measured);
  TimeTemperaturePlot plot(e.shortest, e.longest, e.lowest, e.highest);
  const bool products = diagram.critical_temperatures.has_value();
  plot.begin(std::string(products ? "CCT diagram: " : "CCT diagram of bainite: ") +
                 describe(request.steel) + ", cooled from " + shortest_text(request.start) +
                 " to " + shortest_text(request.finish) + " \u00b0C",
             "Time (s)", "Temperature (\u00b0C)");

  const CriticalCooling& critical = diagram.critical;
  const bool highlighted = critical.kind == CriticalCooling::Kind::bracketed ||
                           critical.kind == CriticalCooling::Kind::longest;
  auto cooling_points = [&](const CctRun& run) {
    std::vector<std::optional<Point>> points;
    const auto steps = static_cast<std::size_t>(run.trace.step_count);
    points.reserve(steps);
    for (std::size_t k = 0; k < steps; ++k) {
      points.push_back(Point{run.trace.time[k], run.trace.ctemp[k]});
    }
    return points;
  };
  for (const std::size_t i : order) {
    const CctRun& run = diagram.runs[i];
    if (!highlighted || i != critical.run) {
      plot.curve(cooling_points(run), kCoolingColour, "cooling", kCoolingLine.width);
    }
    plot.tag(Point{run.cooling_time, request.finish},
             products ? cct_products_end_text(run) : end_text(run), products);
  }
  // The critical cooling over the others.
  if (highlighted) {
    plot.curve(cooling_points(diagram.runs[critical.run]), kCriticalLine.colour, "critical-cooling",
               kCriticalLine.width);
  }

  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t f = 0; f < request.fractions.size(); ++f) {
    std::vector<std::optional<Point>> points;
    for (const std::size_t i : order) {
      const auto& reached = diagram.runs[i].reached[f];
      points.push_back(reached ? std::optional<Point>(Point{reached->time, reached->celsius})
                               : std::nullopt);
    }
    plot.curve(points, palette[f % palette.size()], "curve", 2.0);
    plot.dots(points, palette[f % palette.size()], "reached");
  }

  const double ms = diagram.ms_celsius;
  const bool ms_known = is_result(diagram.ms_status);
  const bool ms_shown = ms_known && plot.shows_temperature(ms);
  if (ms_shown) {
    plot.horizontal_line(ms, "Ms of the steel " + celsius_text(ms), "ms-line");
  }
  const BainiteStart& bs = diagram.bs;
  const bool bs_shown = bs.kind != BainiteStart::Kind::none && plot.shows_temperature(bs.celsius);
  if (bs_shown) {
    plot.horizontal_line(bs.celsius, plot_bs_text(bs) + " (TTT)", "bs-line", kBsLineStyle);
  }
  if (products) {
    const CriticalTemperatures& ct = *diagram.critical_temperatures;
    for (const auto& [celsius, name, css] :
         {std::tuple{ct.ae3_C, "Ae3", "ae3-line"}, std::tuple{ct.ae1_C, "Ae1", "ae1-line"}}) {
      if (plot.shows_temperature(celsius)) {
        plot.horizontal_line(celsius, std::string(name) + " " + celsius_text(celsius), css,
                             {"#555555", 1.0, "8 5"}, TimeTemperaturePlot::Side::left);
      }
    }
  }
  draw_measured(plot, measured);

  plot.legend_heading(fraction_heading(request.fraction_of));
  for (std::size_t f = 0; f < request.fractions.size(); ++f) {
    plot.legend_line(shortest_text(request.fractions[f]), {palette[f % palette.size()], 2.0, ""});
  }
  plot.legend_dot("where a cooling reaches it", palette.front());
  plot.legend_gap();
  plot.legend_line(
      "cooling curves, ending with what they leave: B bainite, M martensite "
      "(the two estimates), or else RA retained austenite",
      kCoolingLine);
  if (highlighted) {
    plot.legend_line(critical_text(diagram), kCriticalLine);
  } else if (critical.kind == CriticalCooling::Kind::none) {
    plot.legend_note("No critical cooling: every cooling reaches " +
                     shortest_text(request.fractions.front()) + ".");
  } else {
    plot.legend_note("Critical cooling unresolved: the cooling in " +
                     shortest_text(critical.cooling_time) + " s cannot tell " +
                     shortest_text(request.fractions.front()) + ".");
  }
  if (ms_shown) {
    plot.legend_line(plot_ms_text(ms, diagram.ms_status), {});
  } else {
    plot.legend_note(plot_ms_text(ms, diagram.ms_status) + (ms_known ? ", off the plot" : ""));
  }
  if (bs_shown) {
    plot.legend_line(plot_bs_text(bs) + " of the TTT diagram (isothermal)", kBsLineStyle);
  } else {
    plot.legend_note(plot_bs_text(bs) +
                     (bs.kind == BainiteStart::Kind::none ? "" : ", off the plot"));
  }
  if (products) {
    plot.legend_gap();
    plot.legend_heading("Every product, all reactions together; thin: where it finishes");
    draw_cct_products(plot, diagram, order);
    plot.legend_line("Ae3 and Ae1 (" +
                         std::string(ae3_form_name(diagram.critical_temperatures->form)) +
                         "; Andrews' Ac1)",
                     {"#555555", 1.0, "8 5"});
    plot.legend_note(
        "Cooling curves end with F ferrite, P pearlite, B bainite, M martensite "
        "and the hardness as quenched.");
    legend_product_criticals(plot, diagram);
  }
  legend_measured(plot, measured);

  const bool in_range = std::all_of(diagram.runs.begin(), diagram.runs.end(),
                                    [](const CctRun& run) { return run.kinetics_in_range; });
  if (!in_range) {
    plot.note(
        "This steel's carbon lies beyond the kinetic law's range (about 0.7 wt% C): its "
        "times are outside the law's range of validity, so no fraction can be told and "
        "none is drawn.",
        true);
  } else {
    std::int64_t unresolved = 0;
    for (const CctRun& run : diagram.runs) {
      unresolved += std::count(run.reaching.begin(), run.reaching.end(), Reaching::unresolved);
    }
    if (unresolved > 0) {
      const std::size_t all = diagram.runs.size() * request.fractions.size();
      plot.note(std::to_string(unresolved) + " of " + std::to_string(all) +
                " fractions of the coolings are unresolved: the numerics' share of the result "
                "is too large to tell whether they are reached, and they are not drawn.");
    }
  }
  if (!diagram.runs.empty() && diagram.runs.front().floor) {
    plot.note("Exact searches: the same steps taken in no time give " +
              significant_text(*diagram.runs.front().floor, 3) +
              " of bainite, the resolution of these coolings; a fraction must be exceeded by "
              "more than that to count as reached.");
  }
  if (bs.kind == BainiteStart::Kind::refined) {
    plot.note(bs_note(diagram));
  }
  plot.note(products ? products_note() : not_modelled_note());
  return plot.finish();
}

}  // namespace ferrokin
