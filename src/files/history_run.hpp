#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>

#include "files/history_file.hpp"

namespace ferrokin {

// The histories of a file followed side by side as its chunks are read: each
// history is a ThermalHistory with the stepping asked for and one with its
// steps halved (for the stepping uncertainty). The histories of a chunk are
// spread over threads; what each gives does not depend on how many.
class HistoryRun {
 public:
  // One history per name; with `sample`, the histories a plot draws keep a
  // sample of their rows (drawn_histories).
  HistoryRun(const Steel& steel, const HistoryOptions& options, std::vector<std::string> names,
             bool sample);
  ~HistoryRun();
  HistoryRun(const HistoryRun&) = delete;
  HistoryRun& operator=(const HistoryRun&) = delete;

  // Follows the chunk's rows on up to `threads` threads (0: one per core):
  // blocks[h] gets history h's rows of the long table as CSV (history_cells).
  // Gives the first fault in file order, if any: a row a history refuses, or
  // else the chunk's own fault. After a fault the run is not to be continued.
  std::optional<HistoryFault> add(const HistoryChunk& chunk, std::int32_t threads,
                                  std::vector<std::string>& blocks);

  // How each history ends so far, in column order.
  std::vector<HistoryOutcome> outcomes() const;
  // The sampled histories as a plot draws them.
  std::vector<HistoryCurve> curves() const;

 private:
  struct Follower;
  std::vector<std::string> names_;
  std::vector<Follower> followers_;
};

}  // namespace ferrokin
