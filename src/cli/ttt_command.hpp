#pragma once

#include <ostream>
#include <string>

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/command_line.hpp"

namespace ferrokin::cli {

// ferrokin ttt: the TTT diagram of bainite.
struct TttOptions {
  SteelOptions steel;
  std::string from;  // default: Ms of the steel, rounded down to the step
  std::string to;    // default: 50 K above Bs (or Ae3, where higher), rounded up to the step
  std::string step = shortest_text(kTttStep);
  std::string fractions = list_text(kTttFractions);
  std::string fraction_of = "attainable";
  std::string phases = "all";
  std::string ae3 = "andrews_extended";
  std::string unit = "C";  // of --from, --to, --step and the closing line's temperatures
  OutputOptions output;
};

void add_ttt(CLI::App& app, TttOptions& options);
int run_ttt(const TttOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ferrokin::cli
