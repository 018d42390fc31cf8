#pragma once

#include <ostream>
#include <string>

#include <ferrokin/cct.hpp>
#include <ferrokin/limits.hpp>
#include <ferrokin/text.hpp>

#include "cli/command_line.hpp"

namespace ferrokin::cli {

// ferrokin cct: the CCT diagram of bainite.
struct CctOptions {
  SteelOptions steel;
  std::string start = shortest_text(kCctStart);
  std::string finish = shortest_text(kCctFinish);
  std::string times = list_text(kCctCoolingTimes);
  std::string fractions = list_text(kCctFractions);
  std::string fraction_of = "specimen";
  std::string search = "converged";
  std::string max_step = shortest_text(kCctMaxStep);
  std::string phases = "all";
  std::string ae3 = "andrews_extended";
  std::string threads = "0";
  OutputOptions output;
};

void add_cct(CLI::App& app, CctOptions& options);
int run_cct(const CctOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ferrokin::cli
