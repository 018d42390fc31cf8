// The critical temperatures of the example steels in every form of Ae3
// against Ae1, the eutectoid carbon, and where the model's bainite meets the
// published ferrite and pearlite (our Bs against the Bs of Li et al.); then
// what linear coolings from 900 to 20 C leave of every product, with the
// hardness, for docs/phases.md.
#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/model/products/critical_temperatures.hpp>
#include <ferrokin/model/products/ferrite_pearlite.hpp>

#include <cmath>

#include <cstdio>

#include "study_steels.hpp"

namespace {

const StudySteel kSteels[] = {
    {"0.2 C 0.8 Mn", "0.2 C 0.8 Mn", {{0.2, 0, 0.8}, 50}},
    kStudySteels[0],
    kStudySteels[1],
    kStudySteels[2],
    {"4140-like (0.4 C 0.25 Si 0.9 Mn 1 Cr 0.2 Mo)",
     "4140-like",
     {{0.4, 0.25, 0.9, 0, 0.2, 1.0}, 50}},
};

// Li et al.'s own Bs (C), which they compare their bainite with.
double li_bs(const ferrokin::AlloyComposition& c) {
  return 637.0 - 58.0 * c.carbon - 35.0 * c.manganese - 15.0 * c.nickel - 34.0 * c.chromium -
         41.0 * c.molybdenum;
}

}  // namespace

int main() {
  using namespace ferrokin;
  std::printf(
      "| steel | Ae1 (Andrews Ac1) | Ae3 para-equilibrium | Ae3 Andrews extended | Ae3 Andrews "
      "short | eutectoid C, Andrews extended / para (wt%%) | our Bs | Bs of Li et al. |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const StudySteel& s : kSteels) {
    const AlloyComposition& c = s.steel.composition;
    const CriticalTemperatures para = critical_temperatures(c, Ae3Form::paraequilibrium);
    const double ext = andrews_ac3_C(c, true);
    const double shrt = andrews_ac3_C(c, false);
    const BainiteStart bs = bainite_start(c);
    std::printf("| %s | %.1f | %.1f%s | %.1f%s | %.1f%s | %.3f / %.3f | ", s.short_name, para.ae1_C,
                para.ae3_C, para.ferrite_possible ? "" : " (no ferrite)", ext,
                ext > para.ae1_C ? "" : " (no ferrite)", shrt,
                shrt > para.ae1_C ? "" : " (no ferrite)",
                critical_temperatures(c).eutectoid_carbon_wt, para.eutectoid_carbon_wt);
    if (bs.kind == BainiteStart::Kind::refined) {
      std::printf("%.1f | %.1f |\n", bs.temperature_C, li_bs(c));
    } else {
      std::printf("none | %.1f |\n", li_bs(c));
    }
  }

  std::printf(
      "\n| steel | cooling 900 to 20 C | ferrite | pearlite | bainite | martensite | retained "
      "austenite | HV | HRC | flags |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (const StudySteel& s : kSteels) {
    for (const double seconds : {1.0, 10.0, 100.0, 1000.0, 1e4, 1e5}) {
      ThermalHistory history(s.steel);
      history.add(0.0, 900.0);
      const HistoryRow end = history.add(seconds, 20.0);
      const Hardness h = history.hardness();
      std::printf("| %s | %g s | %.4f | %.4f | %.4f | %.4f | %.4f | %.0f | ", s.short_name, seconds,
                  end.ferrite_fraction, end.pearlite_fraction, end.bainite_fraction, end.martensite,
                  end.retained_austenite, h.hv);
      if (std::isnan(h.hrc)) {
        std::printf("- | %s |\n", hardness_flags_text(h.flags).c_str());
      } else {
        std::printf("%.1f | %s |\n", h.hrc, hardness_flags_text(h.flags).c_str());
      }
    }
  }
  return 0;
}
