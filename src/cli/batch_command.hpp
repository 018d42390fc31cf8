#pragma once

#include <ostream>
#include <string>

#include <ferrokin/diagrams/batch.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/command_line.hpp"

namespace ferrokin::cli {

// ferrokin batch: Ms, Bs and the nose for every steel of a CSV file.
struct BatchOptions {
  std::string file;
  std::string threads = "0";
  std::string phases = "all";
  std::string ae3 = "andrews_extended";
  std::string hardness_times = list_text(kBatchHardnessTimes);
  OutputOptions output;
};

void add_batch(CLI::App& app, BatchOptions& options);
// `terminal`: standard error is a terminal, where a long run shows how far it
// has got and closes with the count of steels and the time taken.
int run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace ferrokin::cli
