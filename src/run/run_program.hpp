#pragma once

#include <filesystem>
#include <istream>
#include <ostream>

#include "editions/edition.hpp"

namespace ferrokin {

// One whole run of the program: the menu, the dialogue, the report file "out"
// and the trace file "ruf" in `folder`, the chosen heat treatment and the
// martensite estimates. Returns the exit status: 0 for a normal stop, 1 when the
// run ends early with an error report on `err`.
int run_program(const Edition& edition, std::istream& in, std::ostream& out, std::ostream& err,
                const std::filesystem::path& folder);

}  // namespace ferrokin
