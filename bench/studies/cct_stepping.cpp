// The stepping study behind the CCT diagram's default steps: the bainite at
// the end of a linear cooling from 850 to 20 C (where the cooling table ends,
// at the start of martensite or at 20 C), for steps of at most 0.5 to 10 K and
// both searches, with each result's stepping uncertainty (how much it moves
// when the steps are halved). Prints the tables of docs/cct-stepping.md.
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "study_steels.hpp"

using namespace ferrokin;

int main() {
  const double times[] = {1e-6, 10, 100, 1000, 10000};
  const double steps[] = {0.5, 1, 2, 5, 10};
  for (const StudySteel& s : kStudySteels) {
    std::printf(
        "\n%s, grain size 50 um: bainite at the end of the cooling, of the specimen "
        "(stepping uncertainty)\n\n",
        s.name);
    std::printf("| search | largest step |");
    for (const double t : times) {
      std::printf(" %s s |", shortest_text(t).c_str());
    }
    std::printf("\n|---|---|");
    for (std::size_t i = 0; i < std::size(times); ++i) {
      std::printf("---|");
    }
    std::printf("\n");
    for (const Search search : {Search::converged, Search::exact}) {
      for (const double step : steps) {
        std::printf("| %s | %s K |", search == Search::exact ? "exact" : "converged",
                    shortest_text(step).c_str());
        for (const double t : times) {
          CctRequest request;
          request.steel = s.steel;
          request.cooling_times = {t};
          request.search = search;
          request.max_step = step;
          const CctRun run = cct(request, 1).runs.front();
          std::printf(" %.4f (%s) |", run.end_fraction(),
                      significant_text(run.stepping_uncertainty, 1).c_str());
        }
        std::printf("\n");
      }
    }
  }
  std::printf("\nThe default diagram (8 coolings, 10 to 30000 s) of 0.4 C 2 Mn on one thread:\n\n");
  std::printf("| search | largest step | time | summary |\n|---|---|---|---|\n");
  for (const Search search : {Search::converged, Search::exact}) {
    for (const double step : {1.0, 2.0, 5.0}) {
      CctRequest request;
      request.steel = kStudySteels[0].steel;
      request.search = search;
      request.max_step = step;
      // The median of a few runs: one slow or lucky run does not move it.
      std::vector<double> took;  // ms
      CctDiagram diagram;
      for (std::int32_t run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        diagram = cct(request, 1);
        took.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
      }
      std::sort(took.begin(), took.end());
      std::printf("| %s | %s K | %.1f ms | %s |\n", search == Search::exact ? "exact" : "converged",
                  shortest_text(step).c_str(), took[took.size() / 2], cct_summary(diagram).c_str());
    }
  }
}
