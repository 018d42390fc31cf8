/*
 * Runs the command line inside the test process, handing it string streams to write to, and
 * returns its status with both texts.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/ferrokin_cli.hpp"

namespace ferrokin::testing {

// What `ferrokin ARGS...`, run in process, ended with and wrote.
struct CommandOutcome {
  int status = 0;
  std::string out;
  std::string err;
};

inline CommandOutcome run_command_line(std::vector<std::string> args) {
  args.insert(args.begin(), "ferrokin");
  std::vector<const char*> argv;
  // The pointers borrow from args, so args must not change once they are taken.
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  CommandOutcome outcome;
  outcome.status = cli::run_ferrokin(static_cast<int>(argv.size()), argv.data(), out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace ferrokin::testing
