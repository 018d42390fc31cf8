#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/csv_reader.hpp"

namespace ferrokin::testing {

// A CSV text read back as a table of cells, header first.
inline std::vector<std::vector<std::string>> csv_cells(const std::string& text) {
  std::vector<std::vector<std::string>> cells;
  for (CsvRecord& record : read_csv(text).records) {
    cells.push_back(std::move(record.fields));
  }
  return cells;
}

// A cell read the way any C program reads it back.
inline double cell_value(const std::string& cell) {
  return std::strtod(cell.c_str(), nullptr);
}

// Equal to the bit, with every not-a-number of one sign counted equal (a text
// keeps the sign of a not-a-number, not its payload).
inline bool same_bits(double a, double b) {
  if (a != a && b != b) {
    return std::signbit(a) == std::signbit(b);
  }
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace ferrokin::testing
