#pragma once

#include <string>

#include <ferrokin/diagrams/ttt.hpp>

namespace ferrokin {

// The words the summaries and the plots share.

// "(below_absolute_zero: the Ms fit reaches ...)": a status and its reason.
std::string no_result_text(ValueStatus status);

// "Ms of the steel 298.4 C (fit 413 to 773 K)", or where Ms is no result
// "Ms of the steel: no result (ms_fit_not_rising: ...)".
std::string ms_text(double ms_celsius, ValueStatus status);

// "Bs 463.2 C", "Bs at or above 1500 C", "no Bs (no bainite from -200 to 1500 C)".
std::string bs_text(const BainiteStart& bs);

}  // namespace ferrokin
