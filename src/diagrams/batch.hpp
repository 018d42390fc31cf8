#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "diagrams/steel.hpp"
#include "diagrams/ttt.hpp"

namespace ferrokin::diagrams {

// One good row of a batch file.
struct BatchSteel {
  std::int32_t line = 0;  // where the row starts in the file, from 1
  std::string id;
  Steel steel;
  std::optional<double> measured_ms;  // C
  std::optional<double> measured_bs;  // C
};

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
// id, a content outside the dialogue's limits or a grain size not above 0 is
// a fault; a measured value may be left empty.
BatchInput read_batch(std::string_view text);

// What a batch computes for one steel: the TTT diagram's Ms, Bs and nose on the
// default grid with the fraction 0.01, and XTO and XTO400 at the nose.
struct BatchResult {
  double ms_celsius = 0.0;
  BainiteStart bs;
  std::optional<Nose> nose;
  double nose_xto = 0.0;
  double nose_xto400 = 0.0;
};

BatchResult batch_one(const Steel& steel);

// batch_one for every steel, on up to `threads` threads (0: one per core),
// results in the order of `steels` and independent of the thread count.
std::vector<BatchResult> batch(const std::vector<BatchSteel>& steels, std::int32_t threads = 0);

// id, Ms_C, Bs_C, Bs_status (refined, none: no bainite on the grid,
// above_grid: bainite at its top, Bs_C then empty), nose_C, nose_t_0.01_s,
// nose_xto, nose_xto400; with measured columns in the input also
// measured_Ms_C, Ms_difference_C, measured_Bs_C, Bs_difference_C (computed
// minus measured; empty where either is missing).
void write_batch_csv(std::ostream& out, const BatchInput& input,
                     const std::vector<BatchResult>& results);

// With measured columns in the input, one line without its line feed: for Ms
// and for Bs the count compared, the mean difference, the mean and the largest
// absolute difference. Nothing without measured columns.
std::optional<std::string> batch_summary(const BatchInput& input,
                                         const std::vector<BatchResult>& results);

}  // namespace ferrokin::diagrams
