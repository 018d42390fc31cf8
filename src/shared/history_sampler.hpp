#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ferrokin/diagrams/thermal_history.hpp"

// For the companion program only (defined in src/writers/history_svg.cpp).

namespace ferrokin {

// Keeps about `most` rows of a long history for its plot (at least 2), spread
// evenly over its rows; the last row given is always among them.
class HistorySampler {
 public:
  explicit HistorySampler(std::size_t most = 2000);
  void add(const HistoryRow& row);
  std::int64_t rows() const { return rows_; }  // rows given
  std::vector<HistoryRow> points() const;      // in the order given

 private:
  std::size_t most_;
  std::int64_t stride_ = 1;
  std::int64_t rows_ = 0;
  std::vector<HistoryRow> kept_;
  HistoryRow last_;
};

}  // namespace ferrokin
