// The convergence study behind the default largest step of `ferrokin path`:
// the final bainite, martensite and retained austenite of linear coolings from
// 850 to 20 C followed as thermal histories with the converged search, for
// largest steps of 1 to 20 K. Prints the table of docs/thermal-histories.md.
#include <ferrokin/text.hpp>
#include <ferrokin/thermal_history.hpp>

#include <cstdio>

using namespace ferrokin;

int main() {
  const struct {
    const char* name;
    Steel steel;
  } steels[] = {
      {"0.4 C 2 Mn", {{0.4, 0, 2.0}, 50}},
      {"4340-like", {{0.4, 0.2, 0.7, 1.8, 0.25, 0.8}, 50}},
      {"0.2 C 1.5 Si 1.5 Mn", {{0.2, 1.5, 1.5}, 50}},
  };
  const double times[] = {10, 100, 1000};
  const double steps[] = {1, 2, 5, 10, 20};
  std::printf(
      "| steel | cooling | largest step | steps | bainite | martensite | retained "
      "austenite |\n|---|---|---|---|---|---|---|\n");
  for (const auto& s : steels) {
    for (const double t : times) {
      for (const double step : steps) {
        HistoryOptions options;
        options.max_step = step;
        ThermalHistory history(s.steel, options);
        history.add(0.0, 850.0);
        const HistoryRow end = history.add(t, 20.0);
        std::printf("| %s | %s s | %s K | %lld | %.4f | %.4f | %.4f |\n", s.name,
                    shortest_text(t).c_str(), shortest_text(step).c_str(),
                    static_cast<long long>(history.step_count()), end.bainite_fraction,
                    end.martensite, end.retained_austenite);
      }
    }
  }
}
