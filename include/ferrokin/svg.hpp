#pragma once

#include <string>
#include <vector>

#include "ferrokin/cct.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/ttt.hpp"

namespace ferrokin {

// A point measured in experiment, drawn on a diagram for comparison: e.g. the
// time and temperature at which a dilatometer saw bainite start.
struct MeasuredPoint {
  double celsius = 0.0;  // C
  double seconds = 0.0;  // s, above 0 to be drawn on the log time axis
  std::string label;     // written beside the point; may be empty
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

}  // namespace ferrokin
