// The convergence study behind the default largest step of `ferrokin path`:
// the final bainite, martensite and retained austenite of linear coolings from
// 850 to 20 C followed as thermal histories with the converged search, for
// largest steps of 1 to 20 K, the bainite alone (--phases bainite); then the
// same with every product. Prints the tables of docs/thermal-histories.md.
#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/model/text.hpp>

#include <cstdio>

#include "study_steels.hpp"

using namespace ferrokin;

namespace {

// How a linear cooling from 850 to 20 C in t s ends, and its steps.
struct End {
  HistoryRow row;
  long long steps = 0;
};

End follow(const Steel& steel, double t, double step, Phases phases) {
  HistoryOptions options;
  options.max_step = step;
  options.phases = phases;
  ThermalHistory history(steel, options);
  history.add(0.0, 850.0);
  const HistoryRow row = history.add(t, 20.0);
  return {row, static_cast<long long>(history.step_count())};
}

}  // namespace

int main() {
  const double times[] = {10, 100, 1000};
  const double steps[] = {1, 2, 5, 10, 20};
  std::printf(
      "| steel | cooling | largest step | steps | bainite | martensite | retained "
      "austenite |\n|---|---|---|---|---|---|---|\n");
  for (const StudySteel& s : kStudySteels) {
    for (const double t : times) {
      for (const double step : steps) {
        const End end = follow(s.steel, t, step, Phases::bainite);
        std::printf("| %s | %s s | %s K | %lld | %.4f | %.4f | %.4f |\n", s.short_name,
                    shortest_text(t).c_str(), shortest_text(step).c_str(), end.steps,
                    end.row.bainite_fraction, end.row.martensite, end.row.retained_austenite);
      }
    }
  }
  std::printf(
      "\n| steel | cooling | largest step | steps | ferrite | pearlite | bainite | martensite | "
      "retained austenite |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const StudySteel& s : kStudySteels) {
    for (const double t : times) {
      for (const double step : steps) {
        const End end = follow(s.steel, t, step, Phases::all);
        std::printf("| %s | %s s | %s K | %lld | %.4f | %.4f | %.4f | %.4f | %.4f |\n",
                    s.short_name, shortest_text(t).c_str(), shortest_text(step).c_str(), end.steps,
                    end.row.ferrite_fraction, end.row.pearlite_fraction, end.row.bainite_fraction,
                    end.row.martensite, end.row.retained_austenite);
      }
    }
  }
}
