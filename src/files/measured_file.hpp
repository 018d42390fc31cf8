#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <ferrokin/formats/svg.hpp>

namespace ferrokin {

// A row left out of a measured file, or the reason the whole file is refused.
struct MeasuredFault {
  std::int32_t line = 0;
  std::string message;
};

struct MeasuredInput {
  std::vector<MeasuredPoint> points;  // in file order
  std::vector<MeasuredFault> faults;  // bad rows, in file order
  // Set when the file cannot be read as measured points at all (no header, a
  // column missing, unknown or twice); points and faults are then empty.
  std::optional<MeasuredFault> refused;
};

// Reads measured points to draw on a diagram: a header row naming the columns
// temperature_C and time_s, and optionally label, in any order; then one
// point per row. A row with a field missing or too many, a value that is not
// a number, a temperature outside the accepted temperatures or a time not
// above 0 is a fault; the label may be empty.
MeasuredInput read_measured(std::string_view text);

}  // namespace ferrokin
