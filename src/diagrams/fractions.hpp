#pragma once

#include <string_view>
#include <vector>

namespace ferrokin {

// The fractions of a diagram: 1 to kMaxFractions of them, each strictly
// between 0 and 1, no two equal; otherwise Error raised in the name of
// `routine`.
void check_fractions(std::string_view routine, const std::vector<double>& fractions);

}  // namespace ferrokin
