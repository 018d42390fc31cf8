#pragma once

#include <cstdint>

#include "martensite/martensite_split.hpp"
#include "thermo/pelm.hpp"

namespace ferrokin {

// Temperature window (K) of the Ms search for the residual austenite.
struct MsWindow {
  std::int32_t low = 0;
  std::int32_t high = 0;
};

// Heat treatments 1 and 2: 413 to 773 K above 773.15 K, else T -/+ 80 K.
MsWindow isothermal_window(double t);

// A cooling row: 413 to 773 K above 500 C, else T -/+ 80 K (T = ctemp + 273).
MsWindow cooling_window(double ctemp);

// Ms (C) of the austenite left when the bainite fraction v of the specimen has
// formed at temperature t (K): its carbon from the carbon balance with the
// ferrite, then the Ms search with the steel's composition terms from `thermo`.
// A row that leaves no austenite has no Ms: the floor -273.15 C.
double residual_ms(const ThermoResult& thermo, double austenite_fraction, double v, double t,
                   MsWindow window);

// The two estimates of what the remaining austenite (fraction of the specimen)
// with Ms `ms` (C) becomes on cooling to final_temperature (C).
struct MartensiteEstimates {
  MartensiteSplit iteration;
  MartensiteSplit exponential;
};
MartensiteEstimates estimate_martensite(double ms, double final_temperature,
                                        double remaining_austenite);

}  // namespace ferrokin
