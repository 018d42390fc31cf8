#pragma once

#include <string>

#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/ttt.hpp>

#include "writers/svg_plot.hpp"

namespace ferrokin {

// What the TTT and CCT plots draw of the products beside the bainite
// (Phases::all): the Ae3 and Ae1 lines, the ferrite and pearlite curves of
// the TTT diagram, the products' regions and end labels on the CCT one.

// What the products leave unmodelled, the note under a plot with every product.
std::string products_note();

// The Ae3 and Ae1 lines and their legend entries.
void draw_critical_temperatures(TimeTemperaturePlot& plot, const CriticalTemperatures& ct);

// The ferrite and pearlite curves of each fraction of a TTT diagram, with
// their legend.
void draw_ttt_products(TimeTemperaturePlot& plot, const TttDiagram& diagram);

// The start and finish lines of each product over the coolings, the region
// between them shaded, with their legend.
void draw_cct_products(TimeTemperaturePlot& plot, const CctDiagram& diagram,
                       const std::vector<std::size_t>& order);

// "10 s: F 0 %, P 41 %, B 0 %, M 58 %, 456 HV (45.8 HRC)".
std::string cct_products_end_text(const CctRun& run);

// The critical coolings of the products, for the legend.
void legend_product_criticals(TimeTemperaturePlot& plot, const CctDiagram& diagram);

}  // namespace ferrokin
