#pragma once

#include "ferrokin/export.hpp"

namespace ferrokin {

// A steel intercritically annealed holds allotriomorphic ferrite before the
// bainite reaction starts; the ferrite takes little carbon, so the austenite
// left is richer in carbon and there is less of it.
struct IntercriticalAnneal {
  double austenite_fraction = 1.0;  // share of the specimen that is austenite
  double enriched_carbon = 0.0;     // carbon of that austenite, wt%
};

// Refuses a ferrite fraction outside 0 to 1, and 1 itself, which leaves no
// austenite to transform: Error (out_of_range, routine "intercritical_anneal").
FERROKIN_API void check_ferrite_fraction(double ferrite_fraction);

// The carbon balance of the austenite after an anneal at anneal_temperature_C
// (C) that left the ferrite fraction ferrite_fraction (0 <= f < 1) of the
// steel with carbon_wt (wt%); the fraction is checked as above.
FERROKIN_API IntercriticalAnneal intercritical_anneal(double carbon_wt, double ferrite_fraction,
                                                      double anneal_temperature_C);

}  // namespace ferrokin
