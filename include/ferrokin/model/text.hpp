#pragma once

#include <string>
#include <string_view>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"

namespace ferrokin {

// The shortest text that reads back to the same double (0.4 -> "0.4", not
// "0.40000000000000002"), '.' as decimal point whatever the locale, fixed or
// with an exponent, whichever is shorter (1e-05, 123456). The one form of a
// number in the companion's CSV files, JSON and summaries. Not-a-number and
// infinities are written "nan", "-nan", "inf", "-inf".
FERROKIN_API std::string round_trip_text(double value);

// The shortest text that reads back to the same double, in plain decimals
// while they fit in 24 characters (0.0001 -> "0.0001"), else with an exponent
// (1e-30 -> "1e-30"); for column names, labels and messages.
FERROKIN_API std::string shortest_text(double value);

// `digits` significant digits, the shorter of fixed and exponent notation,
// e.g. 1234.5 with 3 digits -> "1.23e+03"; for readable summaries.
FERROKIN_API std::string significant_text(double value, int digits);

// Fixed-point text with `decimals` digits after the point, e.g. for axis labels.
FERROKIN_API std::string fixed_text(double value, int decimals);

// The composition for a title, e.g. "0.4 C, 2 Mn (wt%), grain size 50 um":
// carbon always, the other elements where present.
FERROKIN_API std::string describe(const Steel& steel);

}  // namespace ferrokin
