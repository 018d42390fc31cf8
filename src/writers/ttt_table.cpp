#include <ferrokin/table.hpp>
#include <ferrokin/text.hpp>

namespace ferrokin {

std::string time_column(double fraction) {
  return "t_" + shortest_text(fraction) + "_s";
}

Table ttt_table(const TttDiagram& diagram) {
  Table table;
  table.columns = {"temperature_C", "xbar", "xto", "xto400", "dg_max_J_per_mol", "vmax"};
  for (const double f : diagram.request.fractions) {
    table.columns.push_back(time_column(f));
  }
  table.rows.reserve(diagram.rows.size());
  for (const TttRow& row : diagram.rows) {
    std::vector<Table::Cell> cells{row.celsius, row.thermo.xbar, row.thermo.xto, row.thermo.xto400,
                                   row.thermo.dg_max};
    cells.reserve(table.columns.size());
    if (row.bainite) {
      cells.emplace_back(row.vmax);
      cells.insert(cells.end(), row.times.begin(), row.times.end());
    }
    cells.resize(table.columns.size());  // empty where no bainite forms
    table.rows.push_back(std::move(cells));
  }
  return table;
}

std::string ttt_summary(const TttDiagram& diagram) {
  std::string line = "Ms " + fixed_text(diagram.ms_celsius, 1) + " C, Bs ";
  switch (diagram.bs.kind) {
    case BainiteStart::Kind::none:
      line += "none (no bainite on the grid)";
      break;
    case BainiteStart::Kind::refined:
      line += fixed_text(diagram.bs.celsius, 1) + " C";
      break;
    case BainiteStart::Kind::at_grid_top:
      line += "at or above " + fixed_text(diagram.bs.celsius, 1) + " C (the top of the grid)";
      break;
  }
  line += ", nose ";
  if (diagram.nose) {
    line += fixed_text(diagram.nose->celsius, 1) + " C at " +
            significant_text(diagram.nose->time, 4) + " s (" +
            time_column(diagram.request.fractions.front()) + ")";
  } else {
    line += "none";
  }
  const std::int64_t outside = diagram.times_outside_plot();
  line +=
      ", " + std::to_string(outside) + (outside == 1 ? " time" : " times") + " outside the plot";
  return line;
}

}  // namespace ferrokin
