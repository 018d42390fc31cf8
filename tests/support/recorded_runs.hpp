#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "editions/edition.hpp"
#include "support/run_folder.hpp"

namespace ferrokin::testing {

// The whole runs recorded by an independent implementation: one folder each
// with the program, its console answers ("stdin"), any "cooling" file, and what
// the run left ("stdout", "out", "ruf", "status").
std::filesystem::path recorded_run(const std::string& name);

// The names of the recorded runs, sorted; with a program name, only its runs.
std::vector<std::string> recorded_runs(const std::string& program = "");

// The edition the recorded run was made with.
const Edition& recorded_edition(const std::string& name);

// Replays the recorded run's answers and schedule file with `edition`.
RunOutcome replay(const RunFolder& folder, const Edition& edition, const std::string& name);

// A run's name as a test name (letters and digits only).
std::string test_name(const std::string& name);

}  // namespace ferrokin::testing
