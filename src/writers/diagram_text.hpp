#pragma once

#include <string>

#include <ferrokin/ttt.hpp>

namespace ferrokin {

// The words the summaries and the plots share.

// "Ms of the steel 298.4 C (fit 413 to 773 K)".
std::string ms_text(double ms_celsius);

// "Bs 463.2 C", "Bs at or above 1500 C", "no Bs (no bainite from -200 to 1500 C)".
std::string bs_text(const BainiteStart& bs);

}  // namespace ferrokin
