#pragma once

#include <ostream>
#include <string>

#include "cli/command_line.hpp"

namespace ferrokin::cli {

// ferrokin path: thermal histories of one steel, a CSV file of a time column
// and one temperature column per history, followed row by row.
struct PathOptions {
  SteelOptions steel;
  std::string file;
  std::string max_step;  // empty: kDefaultMaxStep, unless substeps are given
  std::string substeps;  // empty: steps of at most max_step
  std::string search = "converged";
  std::string phases = "all";
  std::string ae3 = "andrews_extended";
  std::string threads = "0";
  OutputOptions output;
  std::string summary;
};

void add_path(CLI::App& app, PathOptions& options);
// `terminal`: standard error is a terminal, where a long run shows how far it has got.
int run_path(const PathOptions& options, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace ferrokin::cli
