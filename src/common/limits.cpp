/*
 * Checks a steel against the composition limits and the grain size bound, and words what is wrong.
 * steel_fault returns the text for callers that report it themselves, and validate throws the same
 * text as an out_of_range error.
 */
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include <cmath>

namespace ferrokin {

std::string limit_fault(const CompositionLimit& limit, double value) {
  return shortest_text(value) + " wt% lies outside " + shortest_text(limit.lower) + " to " +
         shortest_text(limit.upper) + " wt%";
}

std::string grain_size_fault(double grain_size) {
  return shortest_text(grain_size) + " is not above " + shortest_text(kGrainSizeAbove);
}

// Stops at the first fault, elements in table order before the grain size.
std::optional<std::string> steel_fault(const Steel& steel) {
  for (const CompositionLimit& limit : kCompositionLimits) {
    const double value = steel.composition.*limit.field;
    if (!within(limit, value)) {
      return std::string(limit.symbol) + " " + limit_fault(limit, value);
    }
  }
  // Infinity passes the bound and needs the second test.
  if (!(steel.grain_size > kGrainSizeAbove) || !std::isfinite(steel.grain_size)) {
    return "grain size must be above " + shortest_text(kGrainSizeAbove) + " um, not " +
           shortest_text(steel.grain_size);
  }
  return std::nullopt;
}

void validate(const Steel& steel) {
  if (const auto fault = steel_fault(steel)) {
    throw Error(ErrorKind::out_of_range, "validate", *fault);
  }
}

}  // namespace ferrokin
