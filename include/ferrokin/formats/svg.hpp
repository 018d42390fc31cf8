#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ferrokin/diagrams/cct.hpp"
#include "ferrokin/diagrams/thermal_history.hpp"
#include "ferrokin/diagrams/ttt.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"

namespace ferrokin {

// A point measured in experiment, drawn on a diagram for comparison: e.g. the
// time and temperature at which a dilatometer saw bainite start.
struct MeasuredPoint {
  double temperature_C = 0.0;  // C
  double seconds = 0.0;        // s, above 0 to be drawn on the log time axis
  std::string label;           // written beside the point; may be empty
};

// The diagrams as self-contained SVG 1.1 documents; with measured points,
// those drawn over the diagram as markers with their labels, the axes widened
// to hold them.
FERROKIN_API std::string ttt_svg(const TttDiagram& diagram);
FERROKIN_API std::string ttt_svg(const TttDiagram& diagram,
                                 const std::vector<MeasuredPoint>& measured);
FERROKIN_API std::string cct_svg(const CctDiagram& diagram);
FERROKIN_API std::string cct_svg(const CctDiagram& diagram,
                                 const std::vector<MeasuredPoint>& measured);

// ---- What the TTT and CCT plots show and say.

// One description of the diagrams' plots, kept here once: the SVG writers
// (ttt_svg, cct_svg) and the Python package's matplotlib plots
// (ferrokin.plot, through ferrokin._core.PLOT_WORDS and PLOT_LINES) take
// their titles, axis labels, legend texts and notes, and the line of each
// meaning, from these tables. A text may hold fields in braces, e.g.
// "{temperature}", filled in by plot_text (in Python by str.format).
struct PlotWord {
  std::string_view name;  // e.g. "not_modelled_note"
  std::string_view text;
};
FERROKIN_API const std::vector<PlotWord>& plot_words();

// The text of `name` with each field {key} replaced by its value; Error
// (invalid_argument, routine "plot_text") for a name the table does not hold.
FERROKIN_API std::string plot_text(
    std::string_view name,
    const std::vector<std::pair<std::string_view, std::string>>& fields = {});

// A line of the plots by what it means: colour, width in SVG user units (in
// points in matplotlib), and the dash pattern ("" solid; "8 5" 8 on, 5 off).
struct PlotLine {
  std::string_view meaning;  // e.g. "ms", "bs", "u_floor", "cooling", "critical"
  std::string_view colour;
  double width = 0.0;
  std::string_view dash;
};
FERROKIN_API const std::vector<PlotLine>& plot_lines();
// The line of `meaning`; Error (invalid_argument, routine "plot_line") for one
// the table does not hold.
FERROKIN_API const PlotLine& plot_line(std::string_view meaning);

// The colours of the fractions' curves, in order (repeated past the last).
FERROKIN_API const std::vector<std::string_view>& plot_palette();

// ---- Thermal histories.

// A plot draws at most this many histories, one colour each.
inline constexpr std::size_t kMostHistoriesDrawn = 8;

// Which of `count` histories a plot draws: all up to kMostHistoriesDrawn,
// else that many spread evenly over them from the first to the last.
FERROKIN_API std::vector<std::size_t> drawn_histories(std::size_t count);

// One history as its plot draws it.
struct HistoryCurve {
  std::string name;
  std::vector<HistoryRow> points;  // in time order, the history's last row last
  std::int64_t rows = 0;           // the history's rows, of which these are a sample
};

// The temperature, and the bainite and martensite fractions, of thermal
// histories of one steel against time: two plots, one above the other,
// sharing a linear time axis; one colour per history, its final fractions in
// the legend. `computed` is how many histories the curves were drawn from
// (drawn_histories): a note says so when it is more than the curves.
FERROKIN_API std::string history_svg(const Steel& steel, const HistoryOptions& options,
                                     const std::vector<HistoryCurve>& curves, std::size_t computed);

}  // namespace ferrokin
