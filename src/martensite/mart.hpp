#pragma once

#include <ferrokin/model/martensite.hpp>

namespace ferrokin {

// Residual of the implicit relation -ln(1 - x)/x = 1 + 0.0029 (ms - t), ms and t in C.
double marta(double x, double ms, double t);

// Derivative of marta with respect to x.
double martb(double x);

// Iteration estimate: the martensite fraction of the austenite at t (C) by Newton
// iteration on marta, scaled by `available` (fraction of the specimen).
MartensiteSplit mart(double ms, double t, double available);

}  // namespace ferrokin
