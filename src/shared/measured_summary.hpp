#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ferrokin/diagrams/batch.hpp"

// For the companion program only (defined in src/writers/batch_table.cpp).

namespace ferrokin {

// measured_summary gathered a part of a batch at a time: after add() of every
// part in order, text() is what measured_summary gives for all of them at once.
class MeasuredSummary {
 public:
  void add(const std::vector<BatchSteel>& steels, const std::vector<BatchResult>& results);
  std::string text() const;

  // The differences of one quantity, computed minus measured.
  struct Differences {
    std::int64_t count = 0;
    double sum = 0.0;
    double sum_absolute = 0.0;
    double largest_absolute = 0.0;
  };

 private:
  Differences ms_;
  Differences bs_;
};

}  // namespace ferrokin
