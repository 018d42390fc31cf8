#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <ferrokin/batch.hpp>

namespace ferrokin {

// A row left out, or the reason the whole file is refused.
struct BatchFault {
  std::int32_t line = 0;
  std::string message;
};

struct BatchInput {
  std::vector<BatchSteel> steels;  // in file order
  std::vector<BatchFault> faults;  // bad rows, in file order
  bool has_measured_ms = false;    // the header names measured_Ms_C
  bool has_measured_bs = false;    // the header names measured_Bs_C
  // Set when the file cannot be read as a batch at all (no header, a column
  // missing, unknown or twice); steels and faults are then empty.
  std::optional<BatchFault> refused;
};

// Reads a batch file: a header row naming the columns id, C, Si, Mn, Ni, Mo,
// Cr, V, grain_size (contents in wt%, grain size in micrometres) and
// optionally measured_Ms_C and measured_Bs_C, in any order; then one steel per
// row. A row with a field missing, a field that is not a number, an empty
// id, a content outside the limits or a grain size not above 0 is a fault; a
// measured value may be left empty.
BatchInput read_batch(std::string_view text);

// The result table (batch_table) as CSV, with the measured columns where the
// file has either.
void write_batch_csv(std::ostream& out, const BatchInput& input,
                     const std::vector<BatchResult>& results);

// With measured columns in the input, one line without its line feed: for Ms
// and for Bs the count compared, the mean difference, the mean and the largest
// absolute difference. Nothing without measured columns.
std::optional<std::string> batch_summary(const BatchInput& input,
                                         const std::vector<BatchResult>& results);

}  // namespace ferrokin
