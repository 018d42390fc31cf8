#pragma once

#include <ostream>
#include <string>

#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/command_line.hpp"

namespace ferrokin::cli {

// ferrokin cct: the CCT diagram of bainite.
struct CctOptions {
  SteelOptions steel;
  std::string start = shortest_text(kCctStart);
  std::string finish = shortest_text(kCctFinish);
  std::string times;         // s; default kCctCoolingTimes unless --rates are given
  std::string rates;         // K/s, instead of times
  bool times_given = false;  // --times is on the command line (perhaps empty)
  bool rates_given = false;  // --rates is on the command line (perhaps empty)
  std::string fractions = list_text(kCctFractions);
  std::string fraction_of = "specimen";
  std::string search = "converged";
  std::string max_step = shortest_text(kCctMaxStep);
  std::string phases = "all";
  std::string ae3 = "andrews_extended";
  std::string threads = "0";
  std::string unit = "C";  // of --start, --finish and the closing line's temperatures
  OutputOptions output;
};

void add_cct(CLI::App& app, CctOptions& options);
// `terminal`: standard error is a terminal, where a long run shows how long it
// has been computing and closes with the count of coolings and the time taken.
int run_cct(const CctOptions& options, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace ferrokin::cli
