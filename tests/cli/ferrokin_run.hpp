#pragma once

// Runs of `ferrokin` in process, for the command-line tests.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ferrokin_cli.hpp"
#include "support/run_folder.hpp"

namespace ferrokin::cli {

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// `args` after the program's name; standard output goes to `out` when given;
// `terminal`: as if standard error were a terminal.
inline Outcome RunFerrokin(std::vector<std::string> args, std::ostream* out = nullptr,
                           bool terminal = false) {
  args.insert(args.begin(), "ferrokin");
  std::vector<const char*> argv;
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }
  std::ostringstream standard_output;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = run_ferrokin(static_cast<int>(argv.size()), argv.data(),
                                out != nullptr ? *out : standard_output, err, terminal);
  outcome.out = standard_output.str();
  outcome.err = err.str();
  return outcome;
}

inline std::vector<std::string> FolderListing(const testing::RunFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Steps past the inserted text, so a `to` that contains `from` is not replaced again. `from`
    // must not be empty, or the loop would not end.
    at += to.size();
  }
  return text;
}

}  // namespace ferrokin::cli
