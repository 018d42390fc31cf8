#pragma once

#include <string>

#include "ferrokin/cct.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/ttt.hpp"

namespace ferrokin {

// The diagrams as self-contained SVG 1.1 documents.
FERROKIN_API std::string ttt_svg(const TttDiagram& diagram);
FERROKIN_API std::string cct_svg(const CctDiagram& diagram);

}  // namespace ferrokin
