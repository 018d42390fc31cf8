#pragma once

#include <optional>
#include <string_view>
#include "shared/number_reading.hpp"

namespace ferrokin {

// A whole field read as a finite double: surrounding blanks are allowed, one
// leading '+' too; anything else around the number, an empty field, a
// not-a-number or an infinity is refused. How the programs read every number
// of a file, an option or a request (defined with the library's texts of
// numbers, src/common/text.cpp).
std::optional<double> parse_finite(std::string_view text);

}  // namespace ferrokin
