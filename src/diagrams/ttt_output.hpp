#pragma once

#include <ostream>
#include <string>

#include "diagrams/ttt.hpp"

namespace ferrokin::diagrams {

// Column name of a fraction's time, e.g. "t_0.01_s".
std::string time_column(double fraction);

// The table: temperature_C, xbar, xto, xto400, dg_max_J_per_mol, vmax and one
// time column per fraction; vmax and the times empty where no bainite forms.
void write_ttt_csv(std::ostream& out, const TttDiagram& diagram);

// One line without its line feed: Ms, Bs, the nose and the count of times
// outside the plot.
std::string ttt_summary(const TttDiagram& diagram);

// The diagram as a self-contained SVG 1.1 document.
std::string ttt_svg(const TttDiagram& diagram);

}  // namespace ferrokin::diagrams
