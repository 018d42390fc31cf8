#pragma once

#include <cstdint>

#include "ferrokin/export.hpp"

namespace ferrokin {

// An estimate of what the remaining austenite becomes, as fractions of the specimen.
struct MartensiteSplit {
  double martensite = 0.0;
  double retained = 0.0;
  std::int32_t newton_steps = 0;  // Newton steps of the iteration estimate (0 for the other)
};

// The two estimates made side by side.
struct MartensiteEstimates {
  MartensiteSplit iteration;    // Newton iteration on -ln(1 - x)/x = 1 + 0.0029 (Ms - T)
  MartensiteSplit exponential;  // x = 1 - exp(-0.011 (Ms - T)), Koistinen and Marburger
};

// What the austenite `available` (fraction of the specimen) with Ms `ms` (C)
// becomes on cooling to `temperature` (C). Where the iteration has no root (Ms
// below the temperature) it gives no martensite.
FERROKIN_API MartensiteEstimates estimate_martensite(double ms_C, double temperature_C,
                                                     double available);

}  // namespace ferrokin
