// The convergence study behind the default largest step of `ferrokin path`:
// the final bainite, martensite and retained austenite of linear coolings from
// 850 to 20 C followed as thermal histories with the converged search, for
// largest steps of 1 to 20 K, the bainite alone (--phases bainite); then the
// same with every product. Prints the tables of docs/thermal-histories.md.
#include <ferrokin/text.hpp>
#include <ferrokin/thermal_history.hpp>

#include <cstdio>

#include "study_steels.hpp"

using namespace ferrokin;

int main() {
  const double times[] = {10, 100, 1000};
  const double steps[] = {1, 2, 5, 10, 20};
  std::printf(
      "| steel | cooling | largest step | steps | bainite | martensite | retained "
      "austenite |\n|---|---|---|---|---|---|---|\n");
  for (const StudySteel& s : kStudySteels) {
    for (const double t : times) {
      for (const double step : steps) {
        HistoryOptions options;
        options.max_step = step;
        options.phases = Phases::bainite;
        ThermalHistory history(s.steel, options);
        history.add(0.0, 850.0);
        const HistoryRow end = history.add(t, 20.0);
        std::printf("| %s | %s s | %s K | %lld | %.4f | %.4f | %.4f |\n", s.short_name,
                    shortest_text(t).c_str(), shortest_text(step).c_str(),
                    static_cast<long long>(history.step_count()), end.bainite_fraction,
                    end.martensite, end.retained_austenite);
      }
    }
  }
  std::printf(
      "\n| steel | cooling | largest step | steps | ferrite | pearlite | bainite | martensite | "
      "retained austenite |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const StudySteel& s : kStudySteels) {
    for (const double t : times) {
      for (const double step : steps) {
        HistoryOptions options;
        options.max_step = step;
        ThermalHistory history(s.steel, options);
        history.add(0.0, 850.0);
        const HistoryRow end = history.add(t, 20.0);
        std::printf("| %s | %s s | %s K | %lld | %.4f | %.4f | %.4f | %.4f | %.4f |\n",
                    s.short_name, shortest_text(t).c_str(), shortest_text(step).c_str(),
                    static_cast<long long>(history.step_count()), end.ferrite_fraction,
                    end.pearlite_fraction, end.bainite_fraction, end.martensite,
                    end.retained_austenite);
      }
    }
  }
}
