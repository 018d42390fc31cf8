#pragma once

namespace ferrokin {

// Steel composition in wt%, iron the balance. After the alloy dialogue `carbon`
// holds the carbon of the austenite (after any intercritical enrichment).
struct AlloyComposition {
  double carbon = 0.0;
  double silicon = 0.0;
  double manganese = 0.0;
  double nickel = 0.0;
  double molybdenum = 0.0;
  double chromium = 0.0;
  double vanadium = 0.0;
};

}  // namespace ferrokin
