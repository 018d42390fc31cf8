#pragma once

namespace ferrokin {

// Maximum volume fraction of bainite (of the austenite) at temperature t (K):
// the lever rule between the ferrite carbon xalph(t) and the T0 carbon xto.
double mv(double t, double xto, double xbar);

}  // namespace ferrokin
