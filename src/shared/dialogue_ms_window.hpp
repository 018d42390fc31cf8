#pragma once

#include "ferrokin/model/martensite_start.hpp"

namespace ferrokin {

// The window of the Ms that the alloy dialogue compares a transformation or
// start temperature with: 413 K to that temperature, truncated to whole kelvin
// (defined with the other windows, src/transform/martensite_start.cpp).
MsWindow dialogue_ms_window(double temperature_K);

}  // namespace ferrokin
