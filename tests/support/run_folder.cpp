/*
 * Gives each whole-program run its own temporary directory and runs the program in process, with
 * string streams in place of the console.
 */
#include "support/run_folder.hpp"

#include <unistd.h>

#include <atomic>

namespace ferrokin::testing {

namespace fs = std::filesystem;

RunFolder::RunFolder() {
  static std::atomic<int> serial{0};
  // The process id separates test programs running at once, the counter the folders within one.
  path_ = fs::temp_directory_path() /
          ("ferrokin-run-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  // An earlier process with the same id may have left a folder here.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

RunFolder::~RunFolder() {
  std::error_code ec;
  // The owner needs full permissions for the removal, whatever a test did to them. Errors go to ec
  // because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, ec);
  fs::remove_all(path_, ec);
}

void RunFolder::lay(const std::string& name, const std::string& content) const {
  std::ofstream(path_ / name, std::ios::binary) << content;
}

std::string RunFolder::read(const std::string& name) const {
  return slurp(path_ / name);
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

RunOutcome run_in(const RunFolder& folder, const Edition& edition, const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  std::ostringstream err;
  RunOutcome outcome;
  outcome.status = run_program(edition, in, out, err, folder.path());
  outcome.console = out.str();
  outcome.errors = err.str();
  return outcome;
}

}  // namespace ferrokin::testing
