#pragma once

#include <ostream>
#include <string>

#include "cli/command_line.hpp"
#include "cli/quench_outputs.hpp"

namespace ferrokin::cli {

// ferrokin quench: the products and hardness across a round bar or a plate
// quenched in a medium of a given heat-transfer coefficient.
struct QuenchOptions {
  SteelOptions steel;
  std::string diameter;
  std::string thickness;
  std::string h;
  std::string medium = "20";
  std::string austenitise = "850";
  std::string transfer = "0";
  std::string cells = "24";
  QuenchOutputOptions output;
};

void add_quench(CLI::App& app, QuenchOptions& options);
int run_quench(const QuenchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ferrokin::cli
