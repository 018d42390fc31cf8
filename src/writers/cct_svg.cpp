/*
 * Draws a CCT diagram as an SVG: the cooling curves, the points where they reach each requested
 * fraction, the lines of Ms, Bs, Ae3 and Ae1, the measured points, a legend and notes. The extent
 * is settled first, as the plot is built from it, then the curves are drawn, then the legend, then
 * the notes, and finish returns the text. Whether the diagram has critical temperatures decides
 * between the full product plot and the bainite-only one, and that choice runs through the title,
 * the tags, the legend and the closing note. The flags for what is shown are set while drawing and
 * read again by the legend, so the two agree.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include <ferrokin/formats/svg.hpp>
#include <ferrokin/model/text.hpp>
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

// "M 73-95 %" for the two estimates, "M 73 %" where they read the same.
std::string percent_range(std::string_view name, double a, double b) {
  // The two estimates may come in either order, so they are sorted first. They are compared as
  // printed text, so estimates that differ by less than the printed digits show as one number.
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
  std::string text =
      significant_text(run.cooling_rate(request.start_C, request.finish_C), 3) + " K/s";
  // The t8/5 is left out where t8_5 gives no value for this start, finish and time.
  if (const auto t85 = t8_5(request.start_C, request.finish_C, run.cooling_time)) {
    text += ", t8/5 " + significant_text(*t85, 3) + " s";
  }
  return text;
}

std::string critical_text(const CctDiagram& diagram) {
  const CriticalCooling& critical = diagram.critical;
  // critical.run is used as an index without a check, so this is called only for the highlighted
  // kinds, bracketed and longest.
  const CctRun& run = diagram.runs[critical.run];
  return plot_text(critical.kind == CriticalCooling::Kind::bracketed ? "critical_bracketed_legend"
                                                                     : "critical_longest_legend",
                   {{"time", shortest_text(critical.cooling_time)},
                    {"rate", rate_text(diagram.request, run)},
                    {"fraction", shortest_text(diagram.request.fractions.front())}});
}

// The highest temperature at which a cooling reaches a fraction, if any.
std::optional<double> highest_reached(const CctDiagram& diagram) {
  // Stays empty until a first fraction is reached, so a diagram without any reached point gives no
  // temperature instead of a made-up one.
  std::optional<double> highest;
  for (const CctRun& run : diagram.runs) {
    for (const auto& reached : run.reached) {
      if (reached && (!highest || reached->temperature_C > *highest)) {
        highest = reached->temperature_C;
      }
    }
  }
  return highest;
}

std::string bs_note(const CctDiagram& diagram) {
  std::string text = plot_text("cct_bs_note");
  const std::optional<double> highest = highest_reached(diagram);
  // The added sentence appears only where a point was reached above Bs. With Bs at 463.2 C and the
  // highest point at 480.2 C the difference reads 17.
  if (highest && *highest > diagram.bs.temperature_C) {
    text += plot_text("cct_bs_reached_note",
                      {{"temperature", celsius_text(*highest)},
                       {"difference", fixed_text(*highest - diagram.bs.temperature_C, 0)}});
  }
  return text;
}

}  // namespace

std::string cct_svg(const CctDiagram& diagram) {
  return cct_svg(diagram, {});
}

std::string cct_svg(const CctDiagram& diagram, const std::vector<MeasuredPoint>& measured) {
  const CctRequest& request = diagram.request;
  // Sorts indices and leaves the runs in place, because critical.run refers to their position in
  // the diagram.
  std::vector<std::size_t> order(diagram.runs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return diagram.runs[a].cooling_time < diagram.runs[b].cooling_time;
  });
  // Needs at least one run. The order is by rising cooling time, so front is the fastest: coolings
  // from 10 to 30000 s give an axis from 0.1 to 30000 s.
  PlotExtent e{diagram.runs[order.front()].cooling_time / kLeadDecadesFactor,
               diagram.runs[order.back()].cooling_time, request.finish_C, request.start_C};
  // Has to come before the plot is built on the next line, which takes its limits from this
  // extent.
  e.hold(measured);
  TimeTemperaturePlot plot(e.shortest, e.longest, e.lowest, e.highest);
  // The critical temperatures are dereferenced further down only under this flag.
  const bool products = diagram.critical_temperatures.has_value();
  plot.begin(plot_text(products ? "cct_title" : "cct_bainite_title",
                       {{"steel", describe(request.steel)},
                        {"start", shortest_text(request.start_C)},
                        {"finish", shortest_text(request.finish_C)}}),
             plot_text("time_axis"), plot_text("temperature_axis"));
  const PlotLineStyle cooling_line = line_style("cooling");
  const PlotLineStyle critical_line = line_style("critical");
  const PlotLineStyle ae_line = line_style("cct_ae");

  const CriticalCooling& critical = diagram.critical;
  // Only these two kinds name a cooling worth drawing in its own style; the others get a note in
  // the legend instead.
  const bool highlighted = critical.kind == CriticalCooling::Kind::bracketed ||
                           critical.kind == CriticalCooling::Kind::longest;
  auto cooling_points = [&](const CctRun& run) {
    std::vector<std::optional<Point>> points;
    // Only the first step_count entries of the trace are read.
    const auto steps = static_cast<std::size_t>(run.trace.step_count);
    points.reserve(steps);
    for (std::size_t k = 0; k < steps; ++k) {
      points.push_back(Point{run.trace.time[k], run.trace.temperature_C[k]});
    }
    return points;
  };
  for (const std::size_t i : order) {
    const CctRun& run = diagram.runs[i];
    // The critical cooling is skipped here and drawn after the loop, since in SVG what comes later
    // lies on top. Its tag is still written here with the others.
    if (!highlighted || i != critical.run) {
      plot.curve(cooling_points(run), cooling_line.colour, "cooling", cooling_line.width);
    }
    // The tag sits where the curve ends, at the full cooling time and the finish temperature.
    plot.tag(Point{run.cooling_time, request.finish_C},
             products ? cct_products_end_text(run) : end_text(run), products);
  }
  // The critical cooling over the others.
  if (highlighted) {
    plot.curve(cooling_points(diagram.runs[critical.run]), critical_line.colour, "critical-cooling",
               critical_line.width);
  }

  const auto& palette = TimeTemperaturePlot::palette();
  for (std::size_t f = 0; f < request.fractions.size(); ++f) {
    std::vector<std::optional<Point>> points;
    // Going through the runs by cooling time joins neighbouring coolings; in the order of the
    // diagram the line could run back and forth. A cooling that does not reach the fraction stays
    // in the list as an empty point.
    for (const std::size_t i : order) {
      // Entry f of reached belongs to entry f of the requested fractions.
      const auto& reached = diagram.runs[i].reached[f];
      points.push_back(reached ? std::optional<Point>(Point{reached->time, reached->temperature_C})
                               : std::nullopt);
    }
    // The colours repeat when there are more fractions than the palette holds. The legend uses the
    // same index, so a line and its entry keep the same colour.
    plot.curve(points, palette[f % palette.size()], "curve", 2.0);
    plot.dots(points, palette[f % palette.size()], "reached");
  }

  const double ms = diagram.ms_C;
  const bool ms_known = is_result(diagram.ms_status);
  // Ms can be unknown or merely outside the plot. Both leave out the line, but the legend tells
  // them apart through ms_known.
  const bool ms_shown = ms_known && plot.shows_temperature(ms);
  if (ms_shown) {
    plot.horizontal_line(ms, "Ms of the steel " + celsius_text(ms), "ms-line");
  }
  const BainiteStart& bs = diagram.bs;
  // A Bs that is only a limit of the search is drawn too, with plot_bs_text wording the label;
  // only the kind none has no line.
  const bool bs_shown =
      bs.kind != BainiteStart::Kind::none && plot.shows_temperature(bs.temperature_C);
  if (bs_shown) {
    plot.horizontal_line(bs.temperature_C, plot_text("cct_bs_label", {{"bs", plot_bs_text(bs)}}),
                         "bs-line", line_style("bs"));
  }
  if (products) {
    const CriticalTemperatures& ct = *diagram.critical_temperatures;
    for (const auto& [celsius, name, css] :
         {std::tuple{ct.ae3_C, "Ae3", "ae3-line"}, std::tuple{ct.ae1_C, "Ae1", "ae1-line"}}) {
      // Ae3 and Ae1 are tested one by one, so one can be drawn while the other lies off the plot.
      if (plot.shows_temperature(celsius)) {
        plot.horizontal_line(celsius, std::string(name) + " " + celsius_text(celsius), css, ae_line,
                             TimeTemperaturePlot::Side::left);
      }
    }
  }
  draw_measured(plot, measured);

  plot.legend_heading(fraction_heading(request.fraction_of));
  for (std::size_t f = 0; f < request.fractions.size(); ++f) {
    plot.legend_line(shortest_text(request.fractions[f]), {palette[f % palette.size()], 2.0, ""});
  }
  // One entry stands for the dots of every fraction, shown in the first fraction's colour.
  plot.legend_dot(plot_text("reached_legend"), palette.front());
  plot.legend_gap();
  plot.legend_line(plot_text("cooling_legend"), cooling_line);
  // The critical cooling is told for the first requested fraction, so the request must hold at
  // least one.
  const std::string first = shortest_text(request.fractions.front());
  if (highlighted) {
    plot.legend_line(critical_text(diagram), critical_line);
  } else if (critical.kind == CriticalCooling::Kind::none) {
    // With this kind there is no critical time to give, so the note names only the fraction; the
    // unresolved note below gives the time too.
    plot.legend_note(plot_text("no_critical_note", {{"fraction", first}}));
  } else {
    plot.legend_note(
        plot_text("critical_unresolved_note",
                  {{"time", shortest_text(critical.cooling_time)}, {"fraction", first}}));
  }
  if (ms_shown) {
    plot.legend_line(plot_ms_text(ms, diagram.ms_status), {});
  } else {
    // The addition that the value is off the plot is made only for a known Ms; without a result
    // there is nothing that could lie outside.
    plot.legend_note(plot_ms_text(ms, diagram.ms_status) +
                     (ms_known ? plot_text("off_plot") : std::string()));
  }
  if (bs_shown) {
    plot.legend_line(plot_text("cct_bs_legend", {{"bs", plot_bs_text(bs)}}), line_style("bs"));
  } else {
    // As for Ms, a Bs that does not exist is not called off the plot.
    plot.legend_note(plot_bs_text(bs) +
                     (bs.kind == BainiteStart::Kind::none ? "" : plot_text("off_plot")));
  }
  if (products) {
    plot.legend_gap();
    plot.legend_heading(plot_text("cct_products_heading"));
    draw_cct_products(plot, diagram, order);
    plot.legend_line(
        plot_text("cct_ae_legend",
                  {{"form", std::string(ae3_form_name(diagram.critical_temperatures->form))}}),
        ae_line);
    plot.legend_note(plot_text("cct_products_end_note"));
    legend_product_criticals(plot, diagram);
  }
  legend_measured(plot, measured);

  const bool in_range = std::all_of(diagram.runs.begin(), diagram.runs.end(),
                                    [](const CctRun& run) { return run.kinetics_in_range; });
  // One cooling out of the kinetics' range is enough for the warning, and the count of unresolved
  // points is then left out.
  if (!in_range) {
    plot.note(plot_text("cct_untrusted_note"), true);
  } else {
    std::int64_t unresolved = 0;
    for (const CctRun& run : diagram.runs) {
      unresolved += std::count(run.reaching.begin(), run.reaching.end(), Reaching::unresolved);
    }
    if (unresolved > 0) {
      // The unresolved are counted over every pair of cooling and fraction, so the total is the
      // product: 8 coolings and 3 fractions make 24.
      const std::size_t all = diagram.runs.size() * request.fractions.size();
      plot.note(plot_text("unresolved_note", {{"unresolved", std::to_string(unresolved)},
                                              {"all", std::to_string(all)}}));
    }
  }
  // The floor of the first run, in the order of the diagram, stands for the whole diagram.
  if (!diagram.runs.empty() && diagram.runs.front().floor) {
    plot.note(plot_text("resolution_note",
                        {{"floor", significant_text(*diagram.runs.front().floor, 3)}}));
  }
  // The Bs note compares with an exact temperature, so it is written only for a refined Bs.
  if (bs.kind == BainiteStart::Kind::refined) {
    plot.note(bs_note(diagram));
  }
  plot.note(products ? products_note() : not_modelled_note());
  return plot.finish();
}

}  // namespace ferrokin
