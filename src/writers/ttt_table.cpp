/*
 * Turns a computed TTT diagram into a table and a one-line summary, and names the time columns.
 * The table has one row per diagram row, and its cells match the columns by position alone, so the
 * order in which ttt_table lists the columns must be the order in which it fills each row. A
 * missing value therefore becomes an empty cell instead of being skipped. The summary tells the
 * nose, or failing that the shortest time with the reason it is no nose, for which shortest_place
 * supplies the wording.
 */
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/text.hpp>

#include <cmath>
#include <string_view>
#include <utility>

#include "writers/diagram_text.hpp"

namespace ferrokin {
namespace {

// NaN fails the comparison, infinity fails isfinite; zero and negative times are rejected too.
bool usable(double time) {
  return time > 0.0 && std::isfinite(time);
}

}  // namespace

std::string time_column(double fraction) {
  return "t_" + shortest_text(fraction) + "_s";
}

// For "ferrite" and a fraction printed as 0.5 the name is t_ferrite_0.5_s; the reaction's name
// keeps it apart from time_column's t_0.5_s.
std::string reaction_time_column(std::string_view reaction, double fraction) {
  return "t_" + std::string(reaction) + "_" + shortest_text(fraction) + "_s";
}

Table ttt_table(const TttDiagram& diagram) {
  Table table;
  table.columns = {"temperature_C", "xbar", "xto", "xto400", "dg_max_J_per_mol", "vmax"};
  for (const double f : diagram.request.fractions) {
    table.columns.push_back(time_column(f));
  }
  // Taken before the status column is added, so it is both that column's index and the number of
  // cells due before it: with three fractions, 6 + 3 = 9.
  const std::size_t status_column = table.columns.size();
  table.columns.emplace_back("status");
  const bool products = diagram.product_rows.size() == diagram.rows.size() &&
                        diagram.critical_temperatures.has_value();
  if (products) {
    table.columns.emplace_back("ferrite_share");
    // Ferrite first, then pearlite, each over all fractions; the row loop below fills its cells in
    // the same order.
    for (const char* reaction : {"ferrite", "pearlite"}) {
      for (const double f : diagram.request.fractions) {
        table.columns.push_back(reaction_time_column(reaction, f));
      }
    }
  }
  table.rows.reserve(diagram.rows.size());
  for (const TttRow& row : diagram.rows) {
    std::vector<Table::Cell> cells;
    cells.reserve(table.columns.size());
    const ThermoResult& t = row.thermo;
    cells.emplace_back(row.temperature_C);
    cells.emplace_back(t.xbar);
    // A value that is no result stays out; the status names the reason.
    for (const auto& [value, status] : {std::pair{t.xto, t.xto_status},
                                        {t.xto400, t.xto400_status},
                                        {t.dg_max, t.dg_max_status}}) {
      if (is_result(status)) {
        cells.emplace_back(value);
      } else {
        cells.emplace_back();
      }
    }
    if (row.bainite) {
      cells.emplace_back(row.vmax);
      // A time that is not positive or not finite stays out; the status says so.
      for (const double t : row.times) {
        if (usable(t)) {
          cells.emplace_back(t);
        } else {
          cells.emplace_back();
        }
      }
    }
    // A row without bainite holds five cells at this point. With three fractions the resize adds
    // four empty ones, for vmax and the times, so that the status lands in its own column.
    cells.resize(status_column);  // empty where no bainite forms
    cells.emplace_back(ttt_status_text(row.status));
    if (products) {
      // The row under construction is not in the table yet, so the table's size is the index of
      // the current diagram row. This holds only while the push_back stays at the end of the loop.
      const TttProductRow& p = diagram.product_rows[table.rows.size()];
      cells.emplace_back(p.ferrite_share);
      for (const std::vector<double>* times : {&p.ferrite_times, &p.pearlite_times}) {
        for (const double t : *times) {
          if (usable(t)) {
            cells.emplace_back(t);
          } else {
            cells.emplace_back();
          }
        }
      }
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// Says why the shortest time sits at an edge, given rows that rise in temperature; empty when
// there is no shortest time. The order of the tests matters: the top row is dealt with before the
// row above is read, and row 0 before the row below is read.
std::string shortest_place(const TttDiagram& diagram) {
  if (!diagram.shortest) {
    return {};
  }
  const std::size_t row = diagram.shortest->row;
  const std::vector<TttRow>& rows = diagram.rows;
  if (row + 1 == rows.size()) {
    return "the top of the grid";
  }
  if (!rows[row + 1].bainite) {
    return "the top of the bainite range, just below Bs";
  }
  if (row == 0 || (rows[row - 1].status & kRowBelowMs) != 0) {
    return "the lowest temperature above Ms";
  }
  return "beside a temperature without a usable time";
}

std::string ttt_summary(const TttDiagram& diagram) {
  std::string line = ms_text(diagram.ms_C, diagram.ms_status) + ", " + bs_text(diagram.bs) + ", ";
  // Nose and shortest time are reported for the first fraction, so the request must hold at least
  // one.
  const std::string first = time_column(diagram.request.fractions.front());
  if (diagram.nose) {
    line += "nose " + fixed_text(diagram.nose->temperature_C, 1) + " C at " +
            significant_text(diagram.nose->time, 4) + " s (" + first + ")";
  } else if (diagram.shortest) {
    line += "no nose between Ms and Bs: the shortest " + first + " is " +
            significant_text(diagram.shortest->time, 4) + " s at " +
            fixed_text(diagram.shortest->temperature_C, 1) + " C, " + shortest_place(diagram);
  } else {
    line += "no nose (no time above Ms)";
  }
  const std::int64_t outside = diagram.times_outside_plot();
  if (outside > 0) {
    line += ", " + std::to_string(outside) + (outside == 1 ? " time" : " times") +
            " not positive or not finite (left empty)";
  }
  if (diagram.critical_temperatures) {
    const CriticalTemperatures& ct = *diagram.critical_temperatures;
    line += "; Ae3 " + fixed_text(ct.ae3_C, 1) + " C (" + std::string(ae3_form_name(ct.form)) +
            "), Ae1 " + fixed_text(ct.ae1_C, 1) + " C";
    const std::string f = shortest_text(diagram.request.fractions.front());
    // The pair holds pointers to the optional noses: *nose asks whether there is one, (*nose)->
    // reads it.
    for (const auto& [name, nose] : {std::pair{"ferrite", &diagram.ferrite_nose},
                                     std::pair{"pearlite", &diagram.pearlite_nose}}) {
      line += std::string(", ") + name;
      // The + operators bind tighter than the conditional, so each branch is a whole phrase: a
      // temperature and time, or "nowhere on the grid".
      line += *nose ? " " + f + " soonest at " + fixed_text((*nose)->temperature_C, 1) +
                          " C after " + significant_text((*nose)->time, 4) + " s"
                    : " nowhere on the grid";
    }
  }
  return line;
}

}  // namespace ferrokin
