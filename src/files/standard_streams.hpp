#pragma once

namespace ferrokin {

// Gives each of the descriptors 0, 1 and 2 that the process was started
// without an open /dev/null in the opposite direction, so that files the
// program opens never take their numbers (standard output written into an
// output file) and a closed standard output fails every write to it instead
// of vanishing. Call first thing in main.
void guard_standard_descriptors();

}  // namespace ferrokin
