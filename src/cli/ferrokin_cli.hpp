#pragma once

#include <ostream>

namespace ferrokin::cli {

// The whole program `ferrokin`: its subcommands ttt, cct and batch. Writes the
// files the options name; `out` and `err` stand for standard output and error.
// Returns the exit status.
int run_ferrokin(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ferrokin::cli
