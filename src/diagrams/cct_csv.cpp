/*
 * Turns a computed cooling diagram into a CSV table and a one-line summary; the figures are taken
 * from the diagram as they stand. The column names and the records come from separate loops, so
 * their order and cell counts have to be kept in step by hand: two leading cells, two per
 * fraction, then ten fixed ones. Cells that don't apply to a run are written empty rather than
 * left out.
 */
#include "diagrams/cct_output.hpp"
#include "diagrams/csv.hpp"
#include "diagrams/number_text.hpp"

namespace ferrokin::diagrams {
namespace {

const char* ending_name(CoolingEnding ending) {
  switch (ending) {
    case CoolingEnding::martensite_starts:
      return "martensite_starts";
    case CoolingEnding::retained_austenite:
      return "retained_austenite";
    case CoolingEnding::rows_exhausted:
      // Leaves the switch for the return below it, so the function also ends in a valid string for
      // a value outside the enumerators.
      break;
  }
  return "rows_exhausted";
}

}  // namespace

void write_cct_csv(std::ostream& out, const CctDiagram& diagram) {
  CsvWriter csv(out);
  csv.field("cooling_time_s");
  csv.field("substeps");
  for (const double f : diagram.request.fractions) {
    csv.field("t_" + shortest_text(f) + "_s");
    csv.field("T_" + shortest_text(f) + "_C");
  }
  for (const char* name : {"end_time_s", "end_fraction", "end_temperature_C", "end_Ms_C", "ending",
                           "martensite_iteration", "retained_iteration", "martensite_exponential",
                           "retained_exponential", "retained_austenite"}) {
    csv.field(name);
  }
  csv.end_record();

  for (const CctRun& run : diagram.runs) {
    csv.number(run.cooling_time);
    csv.field(std::to_string(run.substeps));
    // Relies on one entry per requested fraction, in the header's order; with two fractions a
    // record has 2 + 4 + 10 = 16 cells, and a missing entry would shift all the later columns.
    for (const auto& reached : run.reached) {
      if (reached) {
        csv.number(reached->time);
        csv.number(reached->celsius);
      } else {
        csv.empty();
        csv.empty();
      }
    }
    csv.number(run.trace.time[run.end_step()]);
    csv.number(run.end_fraction());
    csv.number(run.end_celsius());
    csv.number(run.end_ms());
    csv.field(ending_name(run.table.ending));
    if (run.table.ending == CoolingEnding::martensite_starts) {
      const MartensiteEstimates& m = run.table.martensite;
      csv.number(m.iteration.martensite);
      csv.number(m.iteration.retained);
      csv.number(m.exponential.martensite);
      csv.number(m.exponential.retained);
    } else {
      // Four blanks stand in for the four estimates, which keeps the retained_austenite cell under
      // its own name.
      for (int i = 0; i < 4; ++i) {
        csv.empty();
      }
    }
    if (run.table.ending == CoolingEnding::retained_austenite) {
      csv.number(run.table.retained_austenite);
    } else {
      csv.empty();
    }
    csv.end_record();
  }
}

std::string cct_summary(const CctDiagram& diagram) {
  // Needs at least one fraction, since front() on an empty vector is undefined.
  const std::string first = shortest_text(diagram.request.fractions.front());
  std::string line = "Ms " + fixed_text(diagram.ms_celsius, 1) + " C, critical cooling time ";
  const CriticalCooling& critical = diagram.critical;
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
  }
  return line;
}

}  // namespace ferrokin::diagrams
