/*
 * Follows a batch of cooling paths and builds each one's table as its steps are made. The paths
 * are checked against the first, one CoolingSteps is made for them all, and they are dealt out to
 * groups that can run in parallel. Within a group, follow_steps hands each step to the TableRows
 * of its path and gets back whether the table goes on. Results stand in the order of the input
 * paths.
 */
#include <ferrokin/model/cooling_table.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/units.hpp>
#include "shared/parallel.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "martensite/table_rows.hpp"
#include "transform/cooling_steps.hpp"
#include "transform/residual_ms.hpp"

namespace ferrokin {

std::vector<CooledTable> cool_to_table_ends(const AlloyComposition& composition, double grain_size,
                                            double austenite_fraction,
                                            std::span<const CoolingPath> paths,
                                            const CompositionTerms& thermo, double finish_C,
                                            Search search, std::int32_t threads) {
  // Compared by bits, 0.0 and -0.0 differ, while a NaN matches a NaN of the same bits.
  const auto bits = [](double t) { return std::bit_cast<std::uint64_t>(t); };
  for (const CoolingPath& path : paths) {
    // The order of the tests matters: front() and back() are reached only when neither this path
    // nor the first is empty.
    if (path.empty() != paths.front().empty() ||
        (!path.empty() &&
         (bits(path.front().temperature_K) != bits(paths.front().front().temperature_K) ||
          bits(path.back().temperature_K) != bits(paths.front().back().temperature_K)))) {
      throw Error(ErrorKind::invalid_argument, "cool_to_table_ends",
                  "every path must start and finish at the temperatures of the first");
    }
  }
  const CoolingSteps steps(composition, grain_size, paths, threads);
  // The paths spread over groups, one per thread, each group followed
  // together with one memo of Ms; any grouping gives the same bits.
  const std::size_t groups = std::min(static_cast<std::size_t>(thread_count(threads)),
                                      std::max<std::size_t>(paths.size(), 1));
  std::vector<CooledTable> cooled(paths.size());
  for_each_index(groups, threads, [&](std::size_t g) {
    std::vector<CoolingPath> group_paths;
    std::vector<std::size_t> of;
    // With 8 paths and 3 groups, group 1 takes paths 1, 4 and 7; `of` keeps these numbers for
    // storing the results.
    for (std::size_t i = g; i < paths.size(); i += groups) {
      group_paths.push_back(paths[i]);
      of.push_back(i);
    }
    ResidualMsMemo memo;
    TableRows::LadderMemo ladders;
    std::vector<TableRows> rows;
    rows.reserve(group_paths.size());
    for (std::size_t j = 0; j < group_paths.size(); ++j) {
      rows.emplace_back(thermo, austenite_fraction, finish_C, memo, &ladders);
    }
    std::vector<CoolingTrace> traces =
        follow_steps(steps, austenite_fraction, group_paths, search,
                     [&](std::size_t p, const CoolingTrace& trace, std::size_t k) {
                       return rows[p].row(trace, k);
                     });
    for (std::size_t j = 0; j < group_paths.size(); ++j) {
      // No two groups hold the same path number, so they write to separate elements and need no
      // lock.
      cooled[of[j]].trace = std::move(traces[j]);
      cooled[of[j]].table = rows[j].take();
    }
  });
  return cooled;
}

}  // namespace ferrokin
