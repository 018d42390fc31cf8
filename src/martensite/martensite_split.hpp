#pragma once

#include <cstdint>

namespace ferrokin {

// An estimate of what the remaining austenite becomes, as fractions of the specimen.
struct MartensiteSplit {
  double martensite = 0.0;
  double retained = 0.0;
  std::int32_t newton_steps = 0;  // Newton steps `mart` made (0 for `mart2`)
};

}  // namespace ferrokin
