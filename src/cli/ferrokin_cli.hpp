#pragma once

#include <ostream>

namespace ferrokin::cli {

// The whole program `ferrokin`: its subcommands ttt, cct, batch and path.
// Writes the files the options name; `out` and `err` stand for standard output
// and error, `terminal` says whether standard error is a terminal (where a
// long run shows how far it has got). Returns the exit status.
int run_ferrokin(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                 bool terminal = false);

}  // namespace ferrokin::cli
