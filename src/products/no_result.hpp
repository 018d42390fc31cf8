#pragma once

#include <cmath>

namespace ferrokin {

// Whether a T0' or Ms value is "no result": the one place the products decide
// it (a value that is not finite). The statuses of the accuracy work will name
// the breakdowns (a non-finite XTO400, the Ms fit at high carbon); this is
// where they are to be wired in.
inline bool no_result(double value) {
  return !std::isfinite(value);
}

}  // namespace ferrokin
