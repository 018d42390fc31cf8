/*
 * Finds the recorded runs under the fixtures folder and replays them in a folder the caller
 * supplies. A run's name is its directory name, and the start of its program file decides its
 * edition.
 */
#include "support/recorded_runs.hpp"

#include <algorithm>
#include <cctype>

namespace ferrokin::testing {

namespace fs = std::filesystem;

fs::path recorded_run(const std::string& name) {
  return fs::path(FERROKIN_FIXTURES) / "golden" / name;
}

std::vector<std::string> recorded_runs(const std::string& program) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(FERROKIN_FIXTURES) / "golden")) {
    // rfind from position 0 is a prefix test, so anything after the program's name, such as a
    // newline, does not matter.
    if (entry.is_directory() &&
        (program.empty() || slurp(entry.path() / "program").rfind(program, 0) == 0)) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

const Edition& recorded_edition(const std::string& name) {
  return slurp(recorded_run(name) / "program").rfind("ferrokin4", 0) == 0 ? edition4() : edition3();
}

RunOutcome replay(const RunFolder& folder, const Edition& edition, const std::string& name) {
  const fs::path recorded = recorded_run(name);
  // The schedule must lie in the folder before the run starts.
  if (fs::exists(recorded / "cooling")) {
    folder.lay("cooling", slurp(recorded / "cooling"));
  }
  return run_in(folder, edition, slurp(recorded / "stdin"));
}

std::string test_name(const std::string& name) {
  std::string result = name;
  for (char& c : result) {
    // isalnum is undefined for negative values, which a plain char can hold.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      c = '_';
    }
  }
  return result;
}

}  // namespace ferrokin::testing
