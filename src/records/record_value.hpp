#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace ferrokin {

// One value of a write: reals go to F and D fields, integers to I, texts to A.
using RecordValue = std::variant<double, std::int32_t, std::string_view>;

}  // namespace ferrokin
