/*
 * Lays out a CCT diagram as a table with one row for each cooling, and as a one-line summary. The
 * columns are named first and the cells are then pushed by position, so each change to one list
 * needs the same change at the same place in the other. Values that do not apply leave empty
 * cells, which keeps the rows equally long. The summary reports Ms, Bs, the critical cooling time
 * for the first requested fraction, the numerical uncertainty and, where the diagram has them, the
 * products.
 */
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>

#include "writers/cct_products_text.hpp"
#include "writers/diagram_text.hpp"

namespace ferrokin {
namespace {

const char* ending_name(CoolingEnding ending) {
  switch (ending) {
    case CoolingEnding::martensite_starts:
      return "martensite_starts";
    case CoolingEnding::retained_austenite:
      return "retained_austenite";
    case CoolingEnding::ms_no_result:
      return "ms_no_result";
    case CoolingEnding::rows_exhausted:
      // The last kind leaves the switch and shares the final return, so that every path gives a
      // name. With no default label a compiler can warn when a new kind is not handled; the two
      // functions below do the same.
      break;
  }
  return "rows_exhausted";
}

}  // namespace

std::string_view critical_kind_name(CriticalCooling::Kind kind) {
  switch (kind) {
    case CriticalCooling::Kind::bracketed:
      return "bracketed";
    case CriticalCooling::Kind::longest:
      return "longest";
    case CriticalCooling::Kind::unresolved:
      return "unresolved";
    case CriticalCooling::Kind::none:
      break;
  }
  return "none";
}

std::string_view reaching_name(Reaching reaching) {
  switch (reaching) {
    case Reaching::reached:
      return "reached";
    case Reaching::not_reached:
      return "not_reached";
    case Reaching::unresolved:
      break;
  }
  return "unresolved";
}

Table cct_table(const CctDiagram& diagram) {
  Table table;
  table.columns = {"cooling_time_s", "substeps"};
  // Each fraction gets a time column and a temperature column, the latter named "T_0.5_C" for 0.5.
  // The loop over run.reached fills them, so it must hold one entry for each fraction.
  for (const double f : diagram.request.fractions) {
    table.columns.push_back(time_column(f));
    table.columns.push_back("T_" + shortest_text(f) + "_C");
  }
  for (const char* name :
       {"end_time_s", "end_fraction", "end_temperature_C", "end_Ms_C", "end_Ms_status", "ending",
        "martensite_iteration", "retained_iteration", "martensite_exponential",
        "retained_exponential", "retained_austenite", "status", "stepping_uncertainty",
        "resolution", "cooling_rate_K_per_s", "t8_5_s"}) {
    table.columns.emplace_back(name);
  }
  // The same flag guards the product cells in each row, so columns and cells are added together or
  // not at all.
  const bool products = diagram.critical_temperatures.has_value();
  if (products) {
    add_product_columns(table);
  }

  for (const CctRun& run : diagram.runs) {
    std::vector<Table::Cell> cells;
    cells.reserve(table.columns.size());
    cells.emplace_back(run.cooling_time);
    // The explicit type picks the integer alternative of the cell, which is written without the
    // formatting of a double.
    cells.emplace_back(std::int64_t{run.substeps});
    for (const auto& reached : run.reached) {
      if (reached) {
        cells.emplace_back(reached->time);
        cells.emplace_back(reached->temperature_C);
      } else {
        // Two empty cells stand for the time and temperature of a fraction that was not reached.
        cells.resize(cells.size() + 2);
      }
    }
    cells.emplace_back(run.trace.time[run.end_step()]);
    cells.emplace_back(run.end_fraction());
    cells.emplace_back(run.end_C());
    // The Ms of the austenite left where it is a result, and how it stands.
    cells.push_back(is_result(run.end_ms_status()) ? Table::Cell(run.end_ms_C()) : Table::Cell());
    cells.emplace_back(std::string(value_status_name(run.end_ms_status())));
    cells.emplace_back(std::string(ending_name(run.table.ending)));
    // The estimates are read only where martensite starts. The four cells follow the column names:
    // iteration first, then exponential, each as martensite and retained.
    if (run.table.ending == CoolingEnding::martensite_starts) {
      const MartensiteEstimates& m = run.table.martensite;
      cells.emplace_back(m.iteration.martensite);
      cells.emplace_back(m.iteration.retained);
      cells.emplace_back(m.exponential.martensite);
      cells.emplace_back(m.exponential.retained);
    } else {
      // Must match the number of cells pushed in the branch above.
      cells.resize(cells.size() + 4);
    }
    // This column is for austenite kept without any martensite start; what the martensite
    // estimates leave is in the retained columns above.
    if (run.table.ending == CoolingEnding::retained_austenite) {
      cells.emplace_back(run.table.retained_austenite);
    } else {
      cells.emplace_back();
    }
    const bool unresolved = std::find(run.reaching.begin(), run.reaching.end(),
                                      Reaching::unresolved) != run.reaching.end();
    // Out of range comes first: a cooling that is both out of range and unresolved reads
    // "kinetics_out_of_range". A single unresolved fraction marks the whole row.
    cells.emplace_back(std::string(!run.kinetics_in_range ? "kinetics_out_of_range"
                                   : unresolved           ? "unresolved"
                                                          : "ok"));
    cells.emplace_back(run.stepping_uncertainty);
    cells.push_back(run.floor ? Table::Cell(*run.floor) : Table::Cell());
    const CctRequest& request = diagram.request;
    cells.emplace_back(run.cooling_rate(request.start_C, request.finish_C));
    const std::optional<double> t85 = t8_5(request.start_C, request.finish_C, run.cooling_time);
    cells.push_back(t85 ? Table::Cell(*t85) : Table::Cell());
    if (products) {
      add_product_cells(cells, run);
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

std::string cct_summary(const CctDiagram& diagram) {
  // Needs at least one fraction. The critical cooling below is worded for this first one only.
  const std::string first = shortest_text(diagram.request.fractions.front());
  std::string line = ms_text(diagram.ms_C, diagram.ms_status) + ", " + bs_text(diagram.bs) +
                     ", critical cooling time ";
  const CriticalCooling& critical = diagram.critical;
  // Each kind reads the time differently: bracketed gives a value, longest a lower bound as no
  // listed cooling reaches the fraction, and unresolved the cooling that could not be decided. The
  // kind none has no time to print.
  switch (critical.kind) {
    case CriticalCooling::Kind::none:
      line += "none (every cooling time reaches the fraction " + first + ")";
      break;
    case CriticalCooling::Kind::bracketed:
      line += shortest_text(critical.cooling_time) + " s (fraction " + first +
              " not reached in it or faster)";
      break;
    case CriticalCooling::Kind::longest:
      line += "at least " + shortest_text(critical.cooling_time) +
              " s (no cooling time reaches the fraction " + first + ")";
      break;
    case CriticalCooling::Kind::unresolved:
      line += "unresolved (the cooling in " + shortest_text(critical.cooling_time) +
              " s cannot tell the fraction " + first + " within its stepping uncertainty)";
      break;
  }
  double largest_uncertainty = 0.0;
  // Takes the worst cooling, so the figure bounds each of them. Without runs it stays 0.
  for (const CctRun& run : diagram.runs) {
    largest_uncertainty = std::max(largest_uncertainty, run.stepping_uncertainty);
  }
  line += ", stepping uncertainty up to " + significant_text(largest_uncertainty, 2);
  // The resolution is read from the first run and stands for the whole diagram.
  if (!diagram.runs.empty() && diagram.runs.front().floor) {
    line += ", resolution " + significant_text(*diagram.runs.front().floor, 2) +
            " (the bainite of the same steps in no time)";
  }
  // Tested here because product_summary returns an empty text without critical temperatures, which
  // would leave a trailing "; ".
  if (diagram.critical_temperatures) {
    line += "; " + product_summary(diagram);
  }
  return line;
}

}  // namespace ferrokin
