#pragma once

#include <optional>
#include <vector>

#include "ferrokin/export.hpp"
#include "ferrokin/model/products/critical_temperatures.hpp"

namespace ferrokin {

// The ferrite and pearlite rows of a TTT diagram with every product: the
// isothermal times of Li et al. (1998) at each grid temperature, each of its
// own reaction (the fractions of what that reaction can reach), or, where
// the diagram's fractions are of the specimen, of the specimen: the ferrite
// of its equilibrium share at the temperature (the share at Ae1 below Ae1),
// the pearlite of the austenite that share leaves. The reactions are timed
// apart, each as if alone: the TTT diagrams of the atlases draw them so.
struct TttProductRow {
  double ferrite_share = 0.0;          // of the specimen, the ferrite's equilibrium share here
  std::vector<double> ferrite_times;   // s, one per fraction; NaN where it does not form
  std::vector<double> pearlite_times;  // s, one per fraction; NaN where it does not form
};

}  // namespace ferrokin
