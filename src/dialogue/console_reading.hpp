#pragma once

#include <cstdint>

#include "dialogue/console.hpp"
#include "records/layout_list.hpp"

namespace ferrokin {

// Each read below first flushes the console's records, so that what was asked
// is on the screen before the answer is awaited.

// Reads one real into `target`, answering every malformed line with the
// input-error record and reading again. A null answer leaves `target` as it was.
// End of input ends the run.
void reed(Console& console, double& target);

// For a value the caller found outside [lower, upper]: writes the out-of-bounds
// record and reads again through `reed` until the value lies within the limits.
// Limits that leave no value between them (upper below lower) end the run
// after the record.
void bound(Console& console, double& value, const double& lower, const double& upper);

// Reads with no recovery: a malformed answer or end of input ends the run. A null
// answer returns `current` unchanged.
double plain_read_real(Console& console, double current);
std::int32_t plain_read_integer(Console& console, std::int32_t current);

// The layouts of the records written here.
LayoutList console_reading_layouts();

}  // namespace ferrokin
