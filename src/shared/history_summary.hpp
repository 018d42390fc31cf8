#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ferrokin/diagrams/thermal_history.hpp"
#include "ferrokin/formats/table.hpp"
#include "ferrokin/model/composition.hpp"

// For the companion program only (defined in src/writers/history_table.cpp).

namespace ferrokin {

// The summary as lines without their line feeds: first the steel, the
// stepping and the version; then one line per history up to `most_lines`
// histories, or beyond that one line of the spans over all of them.
std::vector<std::string> history_summary_lines(const Steel& steel, const HistoryOptions& options,
                                               const std::vector<HistoryOutcome>& outcomes,
                                               std::size_t most_lines = 10);

}  // namespace ferrokin
