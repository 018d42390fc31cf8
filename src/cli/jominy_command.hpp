#pragma once

#include <ostream>
#include <string>

#include "cli/command_line.hpp"
#include "cli/quench_outputs.hpp"

namespace ferrokin::cli {

// ferrokin jominy: the end-quench curve of a steel, or with --range the band
// of a grade's composition range.
struct JominyOptions {
  SteelOptions steel;  // with --range each content may be MIN,MAX
  std::string austenitise = "850";
  std::string distances;  // default: the standard's distances
  bool range = false;
  std::string samples;  // default 32
  std::string seed;     // default 1
  std::string threads = "0";
  QuenchOutputOptions output;
};

void add_jominy(CLI::App& app, JominyOptions& options);
int run_jominy(const JominyOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ferrokin::cli
