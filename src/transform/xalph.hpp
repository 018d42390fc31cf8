#pragma once

namespace ferrokin {

// Carbon mole fraction of ferrite at temperature t (K).
double xalph(double t);

}  // namespace ferrokin
