#pragma once

#include <string>

#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/formats/table.hpp>

namespace ferrokin {

// The products' part of a CCT diagram's table and summary (Phases::all).

// The columns each cooling gains: its final products, hardness and the start
// and finish of each product.
void add_product_columns(Table& table);
// The cells of those columns for one cooling (empty cells where it has no products).
void add_product_cells(std::vector<Table::Cell>& cells, const CctRun& run);

// "Ae3 757.6 C (andrews_extended), Ae1 714.4 C; critical coolings: below
// 1 % ferrite up to 64 s (13 K/s, t8/5 23.1 s), 50 % martensite ...".
std::string product_summary(const CctDiagram& diagram);

// "up to 64 s (13 K/s, t8/5 23.1 s)", "below 10 s", "up to 30000 s and beyond".
std::string product_critical_text(const ProductCritical& critical);

// "1 % ferrite", "50 % martensite", "90 % martensite".
std::string product_criterion_text(ProductCriterion criterion);

}  // namespace ferrokin
