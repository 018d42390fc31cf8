#pragma once
// An installed header that shows the programs through it: the check of the
// installed headers must refuse it.
#include <sched.h>

#include <optional>
#include <string_view>

namespace ferrokin {
std::optional<double> parse_finite(std::string_view text);
}  // namespace ferrokin
