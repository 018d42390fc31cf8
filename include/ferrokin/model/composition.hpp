#pragma once

namespace ferrokin {

// Steel composition in wt%, iron the balance.
struct AlloyComposition {
  double carbon = 0.0;
  double silicon = 0.0;
  double manganese = 0.0;
  double nickel = 0.0;
  double molybdenum = 0.0;
  double chromium = 0.0;
  double vanadium = 0.0;
};

// A steel as the library's higher-level calls take it: the composition (carbon
// of the austenite) and the austenite grain size.
struct Steel {
  AlloyComposition composition;
  double grain_size = 0.0;  // micrometres
};

}  // namespace ferrokin
