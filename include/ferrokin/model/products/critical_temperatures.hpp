#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"

namespace ferrokin {

// The temperatures between which allotriomorphic ferrite can form from the
// austenite (Ae3 down to Ae1) and below which pearlite can (Ae1), with the
// Ae3 line: the carbon of austenite that is just in equilibrium with ferrite
// at each temperature. docs/phases.md tabulates them for the example steels.

// Which Ae3 the products take.
enum class Ae3Form {
  // Andrews (1965), the extended form with the Mn and Cr terms: the default
  // (kDefaultAe3Form). It comes from the same measurements as the Ac1 taken
  // for Ae1 (dilatometry on heating), so the two lie above equilibrium alike
  // and the window between them, and the undercooling Ae3 - T that drives
  // the ferrite, stay near the equilibrium ones; and it lies near the
  // orthoequilibrium Ae3 that Li et al. fitted their ferrite with.
  andrews_extended,
  // Andrews (1965), the short form (no Mn or Cr term).
  andrews_short,
  // The model's own: the temperature at which its para-equilibrium
  // nucleation driving force for ferrite from the steel's austenite, dg_max,
  // reaches 0 (the highest such temperature below kAe3SearchTop_C). It lies
  // below the orthoequilibrium Ae3 by what the partitioning of Mn, Ni and Cr
  // adds, and with Andrews' Ac1 it leaves the alloy steels no ferrite at all
  // (docs/phases.md).
  paraequilibrium,
};

inline constexpr Ae3Form kDefaultAe3Form = Ae3Form::andrews_extended;

// "paraequilibrium", "andrews_extended", "andrews_short".
FERROKIN_API std::string_view ae3_form_name(Ae3Form form);

// The para-equilibrium Ae3 is searched from here down, C: the model's free
// energies favour ferrite again towards the delta-ferrite range of iron
// (dg_max of 0.2 C 0.8 Mn falls through 0 near 1300 C), so the search starts
// below that.
inline constexpr double kAe3SearchTop_C = 1200.0;

// Andrews' Ac1 (C), taken as Ae1: 723 - 10.7 Mn - 16.9 Ni + 29.1 Si + 16.9 Cr
// (As and W absent). Andrews measured it on heating: the equilibrium lies
// 10-40 K lower.
FERROKIN_API double andrews_ac1_C(const AlloyComposition& composition);

// Andrews' Ac3 (C): 910 - 203 sqrt(C) - 15.2 Ni + 44.7 Si + 104 V + 31.5 Mo,
// the extended form also - 30 Mn - 11 Cr (Cu, P, Al, As, Ti absent).
FERROKIN_API double andrews_ac3_C(const AlloyComposition& composition, bool extended);

// The model's para-equilibrium Ae3 (C) of austenite of the composition: where
// dg_max crosses 0 going down from kAe3SearchTop_C, to within 1e-6 K. Not a
// number where it does not cross above kLowestCelsius.
FERROKIN_API double paraequilibrium_ae3_C(const AlloyComposition& composition);

// Ae3 (C) of the composition in the form asked for.
FERROKIN_API double ae3_C(const AlloyComposition& composition, Ae3Form form);

// The carbon (wt%) of austenite of the composition's other elements that lies
// on the Ae3 line at celsius: Ae3 of that austenite equals celsius. Solved
// directly (for the para-equilibrium line, dg_max = 0 at that temperature to
// within 1e-12 wt%); not a number where the line does not reach celsius
// within 0.0001 to 2 wt% carbon.
FERROKIN_API double ae3_line_carbon_wt(const AlloyComposition& composition, double temperature_C,
                                       Ae3Form form);

// Carbon (wt%) of the ferrite beside austenite at temperature_K (K): the
// model's ferrite carbon (ferrite_carbon, a mole fraction) times 21.510567
// (single), as the carbon balance of the intercritical anneal takes it.
FERROKIN_API double ferrite_carbon_wt(double temperature_K);

// The Ae3 line of one steel between its Ae3 and Ae1, for the ferrite's
// equilibrium share at every step of a history: the line's carbon at nodes
// every kAe3LineStep_K from Ae3 down to the first node at or below Ae1,
// interpolated linearly in between. For the para-equilibrium line each node
// is a direct solve (ae3_line_carbon_wt); the interpolation keeps within
// 0.003 wt% of the direct solve (tests/products), which is itself that
// uneven: the driving force's search for the ferrite nucleus stops within a
// tolerance, not at the root. Within one step of the model's switch of the
// ferrite's carbon terms at 1000 K (727 C) the line has a step of its own,
// which the interpolation spreads over 2 K.
// The Andrews lines are computed exactly at every temperature.
inline constexpr double kAe3LineStep_K = 2.0;
inline constexpr std::int32_t kAe3LineNodes = 400;  // 800 K: any Ae3 - Ae1 within the limits

struct CriticalTemperatures {
  Ae3Form form = kDefaultAe3Form;
  double ae1_C = 0.0;  // Andrews' Ac1
  double ae3_C = 0.0;  // of the steel's own austenite, in `form`
  // Ae3 above Ae1: ferrite can form between them. Otherwise it forms nowhere
  // (the steel's carbon is at or above the eutectoid carbon of the lines).
  bool ferrite_possible = false;
  // The carbon (wt%) on the Ae3 line at Ae1; not a number where the line
  // does not reach Ae1 within 2 wt% carbon.
  double eutectoid_carbon_wt = 0.0;
};

// The steel's Ae1, Ae3 and eutectoid carbon in the form asked for.
FERROKIN_API CriticalTemperatures critical_temperatures(const AlloyComposition& composition,
                                                        Ae3Form form = kDefaultAe3Form);

class FERROKIN_API Ae3Line {
 public:
  Ae3Line() = default;
  Ae3Line(const AlloyComposition& composition, const CriticalTemperatures& critical);

  // The line's carbon (wt%) at celsius, for Ae1 <= celsius <= Ae3; the
  // steel's own carbon at Ae3 and above, the line's at Ae1 below Ae1.
  double carbon_wt(double temperature_C) const;

  // The equilibrium share of ferrite of the specimen at celsius, by the lever
  // rule f = (c_g - c0) / (c_g - c_a) between the line's carbon c_g, the
  // steel's carbon c0 and the ferrite's carbon c_a (ferrite_carbon_wt at
  // celsius + 273 K): 0 at Ae3 and above, and wherever ferrite is not
  // possible; the share at Ae1 is the largest.
  double ferrite_share(double temperature_C) const;

 private:
  Ae3Form form_ = kDefaultAe3Form;
  AlloyComposition composition_;
  double ae3_C_ = 0.0;
  double ae1_C_ = 0.0;
  bool ferrite_possible_ = false;
  std::int32_t nodes_ = 0;
  std::array<double, kAe3LineNodes> carbon_{};  // wt%, at ae3_C_ - k kAe3LineStep_K
};

}  // namespace ferrokin
