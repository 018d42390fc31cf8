/*
 * Writes the transformation products of a cooling as table columns, table cells and summary text.
 * add_product_columns and add_product_cells are a pair: each cooling must gain as many cells as
 * there are columns, in the same order, also where it has no products or a crossing is absent. The
 * summary joins the critical temperatures with one phrase for each product critical, built from
 * the criterion and critical texts.
 */
#include "writers/cct_products_text.hpp"

#include <ferrokin/model/text.hpp>

#include <cmath>

namespace ferrokin {
namespace {

// The order must match the one in line_of: the column names are taken from here and the cells from
// there.
constexpr const char* kLineNames[] = {"ferrite", "pearlite", "bainite", "martensite"};

// k must be below 4. The reference points into products, which has to outlive its use.
const ProductLine& line_of(const CoolingProducts& products, std::size_t k) {
  const ProductLine* lines[] = {&products.ferrite, &products.pearlite, &products.bainite,
                                &products.martensite};
  return *lines[k];
}

void crossing_cells(std::vector<Table::Cell>& cells, const std::optional<ProductCrossing>& at) {
  if (at) {
    cells.emplace_back(at->time);
    cells.emplace_back(at->temperature_C);
  } else {
    // An absent crossing still takes its two cells, time and temperature, so that later cells keep
    // their columns.
    cells.resize(cells.size() + 2);
  }
}

}  // namespace

// Adds 10 fixed columns, then start and finish, each as time and temperature, for the four
// products: 10 + 4 * 4 = 26.
void add_product_columns(Table& table) {
  for (const char* name : {"final_ferrite", "final_pearlite", "final_bainite", "final_martensite",
                           "final_retained_austenite", "HV", "HRC", "hardness_status",
                           "hardness_flags", "product_flags"}) {
    table.columns.emplace_back(name);
  }
  for (const char* product : kLineNames) {
    for (const char* end : {"_start", "_finish"}) {
      table.columns.push_back(std::string(product) + end + "_s");
      table.columns.push_back(std::string(product) + end + "_C");
    }
  }
}

void add_product_cells(std::vector<Table::Cell>& cells, const CctRun& run) {
  if (!run.products) {
    // The 10 counts the fixed columns of add_product_columns and the 4 the columns of one product.
    // Both must change together with that list.
    cells.resize(cells.size() + 10 + 4 * std::size(kLineNames));
    return;
  }
  const CoolingProducts& p = *run.products;
  cells.emplace_back(p.fractions.ferrite);
  cells.emplace_back(p.fractions.pearlite);
  cells.emplace_back(p.fractions.bainite);
  cells.emplace_back(p.fractions.martensite);
  cells.emplace_back(p.fractions.retained_austenite);
  const bool computed = p.hardness.status == HardnessStatus::computed;
  cells.push_back(computed ? Table::Cell(p.hardness.hv) : Table::Cell());
  // A computed hardness can still have no HRC, so HRC is tested for itself while HV is written.
  cells.push_back(computed && std::isfinite(p.hardness.hrc) ? Table::Cell(p.hardness.hrc)
                                                            : Table::Cell());
  cells.emplace_back(std::string(hardness_status_name(p.hardness.status)));
  for (const std::string& flags :
       {hardness_flags_text(p.hardness.flags), product_flags_text(p.flags)}) {
    // No flags give an empty cell instead of an empty string.
    cells.push_back(flags.empty() ? Table::Cell() : Table::Cell(flags));
  }
  for (std::size_t k = 0; k < std::size(kLineNames); ++k) {
    crossing_cells(cells, line_of(p, k).start);
    crossing_cells(cells, line_of(p, k).finish);
  }
}

std::string product_criterion_text(ProductCriterion criterion) {
  switch (criterion) {
    case ProductCriterion::martensite_above_50:
      return "50 % martensite";
    case ProductCriterion::martensite_above_90:
      return "90 % martensite";
    case ProductCriterion::ferrite_below_1:
      break;
  }
  return "1 % ferrite";
}

std::string product_critical_text(const ProductCritical& critical) {
  switch (critical.kind) {
    case ProductCritical::Kind::shorter_than_listed:
      return "below " + shortest_text(critical.cooling_time) + " s";
    case ProductCritical::Kind::longer_than_listed:
      return "up to " + shortest_text(critical.cooling_time) + " s and beyond";
    case ProductCritical::Kind::found:
      // Only a found critical goes on to the rate and t8/5; the two kinds above have just a bound
      // on the time.
      break;
  }
  std::string text = "up to " + significant_text(critical.cooling_time, 3) + " s (" +
                     significant_text(critical.cooling_rate, 3) + " K/s";
  if (critical.t8_5) {
    text += ", t8/5 " + significant_text(*critical.t8_5, 3) + " s";
  }
  return text + ")";
}

std::string product_summary(const CctDiagram& diagram) {
  if (!diagram.critical_temperatures) {
    return "";
  }
  const CriticalTemperatures& ct = *diagram.critical_temperatures;
  std::string line = "Ae3 " + fixed_text(ct.ae3_C, 1) + " C (" +
                     std::string(ae3_form_name(ct.form)) + "), Ae1 " + fixed_text(ct.ae1_C, 1) +
                     " C; critical coolings:";
  const char* separator = " ";
  for (const ProductCritical& critical : diagram.product_criticals) {
    line += separator;
    // The ferrite criterion is met by falling under its limit, so it reads "below 1 % ferrite",
    // while the others read "50 % martensite".
    line += critical.criterion == ProductCriterion::ferrite_below_1 ? "below " : "";
    line += product_criterion_text(critical.criterion) + " " + product_critical_text(critical);
    separator = ", ";
  }
  return line;
}

}  // namespace ferrokin
