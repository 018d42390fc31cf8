/*
 * Writes an isothermal diagram as a CSV table, one record per temperature, and sums it up in one
 * line. Header and records are filled by separate loops that must agree on six fixed columns
 * followed by one per fraction.
 */
#include "diagrams/csv.hpp"
#include "diagrams/number_text.hpp"
#include "diagrams/ttt_output.hpp"

namespace ferrokin::diagrams {

// Shared by the header and the summary, so the nose is quoted under the same name as its column.
std::string time_column(double fraction) {
  return "t_" + shortest_text(fraction) + "_s";
}

void write_ttt_csv(std::ostream& out, const TttDiagram& diagram) {
  CsvWriter csv(out);
  for (const char* name : {"temperature_C", "xbar", "xto", "xto400", "dg_max_J_per_mol", "vmax"}) {
    csv.field(name);
  }
  for (const double f : diagram.request.fractions) {
    csv.field(time_column(f));
  }
  csv.end_record();
  for (const TttRow& row : diagram.rows) {
    csv.number(row.celsius);
    csv.number(row.thermo.xbar);
    csv.number(row.thermo.xto);
    csv.number(row.thermo.xto400);
    csv.number(row.thermo.dg_max);
    // Without bainite there is no vmax and no times, so blanks are counted from the requested
    // fractions to keep the record at full width.
    if (row.bainite) {
      csv.number(row.vmax);
      for (const double t : row.times) {
        csv.number(t);
      }
    } else {
      csv.empty();
      for (std::size_t i = 0; i < diagram.request.fractions.size(); ++i) {
        csv.empty();
      }
    }
    csv.end_record();
  }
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
    // Here the temperature is a lower bound, not a located Bs, and the wording says so.
    case BainiteStart::Kind::at_grid_top:
      line += "at or above " + fixed_text(diagram.bs.celsius, 1) + " C (the top of the grid)";
      break;
  }
  line += ", nose ";
  // The nose is optional; its time belongs to the first fraction, hence front() for the column
  // name.
  if (diagram.nose) {
    line += fixed_text(diagram.nose->celsius, 1) + " C at " +
            significant_text(diagram.nose->time, 4) + " s (" +
            time_column(diagram.request.fractions.front()) + ")";
  } else {
    line += "none";
  }
  const std::int64_t outside = diagram.times_outside_plot();
  // Singular for exactly 1; 0 reads "0 times".
  line +=
      ", " + std::to_string(outside) + (outside == 1 ? " time" : " times") + " outside the plot";
  return line;
}

}  // namespace ferrokin::diagrams
