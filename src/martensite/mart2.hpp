#pragma once

#include <ferrokin/model/martensite.hpp>

namespace ferrokin {

// Exponential (Koistinen-Marburger) estimate, x = 1 - exp(-0.011 (ms - t)),
// scaled by `available` (fraction of the specimen).
MartensiteSplit mart2(double ms, double t, double available);

}  // namespace ferrokin
