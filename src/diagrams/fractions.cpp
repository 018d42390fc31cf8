/*
 * Checks a list of fractions, its size first and then each value against the limits and the values
 * before it, and throws at the first fault.
 */
#include "diagrams/fractions.hpp"

#include <string>

#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

namespace ferrokin {

void check_fractions(std::string_view routine, const std::vector<double>& fractions) {
  if (fractions.empty() || fractions.size() > kMaxFractions) {
    throw Error(ErrorKind::invalid_argument, routine,
                "1 to " + std::to_string(kMaxFractions) + " fractions are needed");
  }
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    const double f = fractions[i];
    // Negated so that NaN, for which both comparisons are false, is refused as well.
    if (!(f > 0.0 && f < 1.0)) {
      throw Error(ErrorKind::out_of_range, routine,
                  "fractions must lie strictly between 0 and 1, not " + shortest_text(f));
    }
    // Two equal fractions would give two equal columns of one name.
    for (std::size_t j = 0; j < i; ++j) {
      // Only exact equality counts. Comparing all pairs stays affordable because the size is
      // already limited.
      if (fractions[j] == f) {
        throw Error(ErrorKind::invalid_argument, routine,
                    "the fraction " + shortest_text(f) + " is listed twice");
      }
    }
  }
}

}  // namespace ferrokin
