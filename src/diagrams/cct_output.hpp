#pragma once

#include <ostream>
#include <string>

#include "diagrams/cct.hpp"

namespace ferrokin::diagrams {

// One record per cooling time, in the request's order: cooling_time_s,
// substeps; per fraction the time and temperature where it is reached
// (t_<f>_s, T_<f>_C, empty if never); the row where the run ends (end_time_s,
// end_fraction, end_temperature_C, end_Ms_C) and how it ends (ending:
// martensite_starts, retained_austenite or rows_exhausted); for
// martensite_starts the two estimates at the finish temperature
// (martensite_iteration, retained_iteration, martensite_exponential,
// retained_exponential), for retained_austenite the austenite retained at the
// finish temperature (retained_austenite); other cells empty.
void write_cct_csv(std::ostream& out, const CctDiagram& diagram);

// One line without its line feed: Ms and the critical cooling time.
std::string cct_summary(const CctDiagram& diagram);

// The diagram as a self-contained SVG 1.1 document.
std::string cct_svg(const CctDiagram& diagram);

}  // namespace ferrokin::diagrams
