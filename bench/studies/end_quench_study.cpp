// The end-quench curve's settings studied (docs/hardenability.md): how far the
// hardness at the read points moves when the products' steps, the heat flow's
// grid and steps, the end of the cooling and the heat release change, and
// what each costs. Three steels of different hardenability.

#include <ferrokin/diagrams/hardenability.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ferrokin;

// The change is applied to a request that already holds the steel and is otherwise at its
// defaults. Cases therefore do not add up: each differs from the defaults only in what its own
// function sets.
struct Case {
  const char* name;
  std::function<void(EndQuenchRequest&)> change;
};

struct StudySteel {
  const char* name;
  Steel steel;
};

const std::vector<StudySteel> kSteels{
    {"42CrMo4", {{0.42, 0.25, 0.75, 0.0, 0.22, 1.05, 0.0}, 28.3}},
    {"20MnCr5", {{0.20, 0.25, 1.25, 0.0, 0.0, 1.15, 0.0}, 28.3}},
    {"C45", {{0.45, 0.25, 0.70, 0.0, 0.0, 0.0, 0.0}, 28.3}},
};

// A point without a computed hardness becomes NaN, so it keeps its column in the table instead of
// shifting the later ones.
double hv_or_nan(const QuenchedPoint& p) {
  return p.hardness.status == HardnessStatus::computed ? p.hardness.hv : std::nan("");
}

}  // namespace

int main() {
  // Twice the cells in both directions is four times the cells in all. The case below captures
  // this grid by value.
  HeatGrid fine = end_quench_grid();
  fine.across_cells *= 2;
  fine.along_cells *= 2;
  // The unchanged case has to stay first, because the first row of each steel becomes the
  // reference for the rows after it.
  const std::vector<Case> cases{
      {"as chosen", [](EndQuenchRequest&) {}},
      {"products' steps 0.5 K", [](EndQuenchRequest& r) { r.coupling.max_step_K = 0.5; }},
      {"products' steps 1 K", [](EndQuenchRequest& r) { r.coupling.max_step_K = 1.0; }},
      {"products' steps 2 K", [](EndQuenchRequest& r) { r.coupling.max_step_K = 2.0; }},
      {"products' steps 8 K", [](EndQuenchRequest& r) { r.coupling.max_step_K = 8.0; }},
      {"rows' steps 2 K", [](EndQuenchRequest& r) { r.coupling.release_step_K = 2.0; }},
      {"rows' steps 4 K", [](EndQuenchRequest& r) { r.coupling.release_step_K = 4.0; }},
      {"rows' steps 16 K", [](EndQuenchRequest& r) { r.coupling.release_step_K = 16.0; }},
      {"heat steps halved",
       [](EndQuenchRequest& r) { r.coupling.steps = halved(r.coupling.steps); }},
      {"grid halved", [fine](EndQuenchRequest& r) { r.grid = fine; }},
      {"end at 50 C", [](EndQuenchRequest& r) { r.coupling.end_C = 50.0; }},
      {"end at 200 C", [](EndQuenchRequest& r) { r.coupling.end_C = 200.0; }},
      {"no heat released", [](EndQuenchRequest& r) { r.coupling.release = false; }},
  };
  for (const StudySteel& s : kSteels) {
    std::printf("\n### %s: HV at the read points, and the time of one curve\n\n", s.name);
    std::printf("| case | ms |");
    for (const double d : end_quench_distances_m()) {
      std::printf(" %g |", d * 1000.0);
    }
    // The string closes the case and ms columns. The loop runs to size() inclusive, one more than
    // the read points, for the difference column.
    std::printf(" largest difference |\n|---|---|");
    for (std::size_t i = 0; i <= end_quench_distances_m().size(); ++i) {
      std::printf("---|");
    }
    std::printf("\n");
    // Empty until the first case of this steel has been printed, which is also how the loop below
    // recognises that case.
    std::vector<double> reference;
    {
      EndQuenchRequest warm;  // the first curve also pays for the caches
      warm.steel = s.steel;
      end_quench_curve(warm);
    }
    for (const Case& c : cases) {
      EndQuenchRequest request;
      request.steel = s.steel;
      c.change(request);
      // Only the curve itself is timed, once per case, so small differences in ms may be noise.
      const auto start = std::chrono::steady_clock::now();
      const EndQuenchCurve curve = end_quench_curve(request);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      std::printf("| %s | %.0f |", c.name, ms);
      double largest = 0.0;
      for (std::size_t d = 0; d < curve.points.size(); ++d) {
        const double hv = hv_or_nan(curve.points[d]);
        std::printf(" %.0f |", hv);
        if (!reference.empty()) {
          // The index pairs the same read point in both curves, so a case must not change the
          // number of points. If either hardness is NaN, fmax keeps the largest difference so far.
          // Reference values 600 and 500 against 590 and 512 give 10, then 12.
          largest = std::fmax(largest, std::fabs(hv - reference[d]));
        }
      }
      if (reference.empty()) {
        for (const QuenchedPoint& p : curve.points) {
          reference.push_back(hv_or_nan(p));
        }
        std::printf(" |\n");
      } else {
        std::printf(" %.1f |\n", largest);
      }
    }
  }
  return 0;
}
